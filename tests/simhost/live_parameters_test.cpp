// Live parameters in the simulated host: which definitions it accepts, and the values it
// keeps, returns and prints.

#include "host_and_client.hpp"

#include "ombrixapi/errors.hpp"

#include <gtest/gtest.h>

namespace {

using boost::json::object;
using boost::json::value;
using namespace simhost_test;

// Sends one InsertLiveParameters with `definitions_text` as its list; whether it was accepted.
bool inserted(HostAndClient& setup, std::string_view definitions_text) {
    try {
        setup.run(setup.client.send_request("InsertLiveParameters",
                                            ombrixapi::object_of("LiveParameters", boost::json::parse(definitions_text))));
        return true;
    } catch (const ombrixapi::InvalidInvalidData& error) {
        EXPECT_EQ(error.what(), ombrixapi::InvalidInvalidData::default_message);
        return false;
    }
}

TEST(SimHostLiveParameters, AcceptsOnlyDefinitionsWithinTheirRange) {
    const std::vector<std::pair<const char*, bool>> cases{
        {R"([{"Id": "A", "Group": "g", "Base": 0, "Max": 1, "Min": 0, "Repeat": false}])", true},
        {R"([{"Id": "A", "Base": 1, "Max": 1, "Min": 0}])", true},
        {R"([{"Id": "A", "Base": -0.5, "Max": 1.0, "Min": -1.0}])", true},
        {R"([])", true},
        {R"([{"Id": "A", "Base": 0, "Max": 0, "Min": 0}])", false},
        {R"([{"Id": "A", "Base": 0, "Max": 0, "Min": 1}])", false},
        {R"([{"Id": "A", "Base": -1, "Max": 1, "Min": 0}])", false},
        {R"([{"Id": "A", "Base": 2, "Max": 1, "Min": 0}])", false},
        {R"([{"Base": 0, "Max": 1, "Min": 0}])", false},
        {R"([{"Id": 7, "Base": 0, "Max": 1, "Min": 0}])", false},
        {R"([{"Id": "A", "Base": "0", "Max": 1, "Min": 0}])", false},
        {R"([{"Id": "A", "Base": 0, "Min": 0}])", false},
        {R"(["A"])", false},
        {R"({"Id": "A", "Base": 0, "Max": 1, "Min": 0})", false},
        {R"(null)", false},
    };
    for (const auto& [definitions, accepted] : cases) {
        HostAndClient setup;
        EXPECT_EQ(inserted(setup, definitions), accepted) << definitions;
        if (!accepted) {
            EXPECT_TRUE(setup.host.live_parameters().empty()) << definitions;
        }
    }
}

TEST(SimHostLiveParameters, InsertsAllDefinitionsOrNone) {
    HostAndClient setup;
    EXPECT_FALSE(inserted(setup, R"([{"Id": "Good", "Base": 0, "Max": 1, "Min": 0}, {"Id": "Bad", "Base": 5, "Max": 1, "Min": 0}])"));
    EXPECT_TRUE(setup.host.live_parameters().empty());

    const std::vector<ombrixapi::LiveParameter> definitions{
        {.id = "LStickX", .group = "vORivaver", .base = 0.0, .max = 1.0, .min = -1.0}, {.id = "Button 0", .group = "vORivaver"}};
    setup.run(setup.client.insert_live_parameters(definitions));
    ASSERT_EQ(setup.host.live_parameters().size(), 2u);
    EXPECT_EQ(setup.host.live_parameters().at("LStickX"),
              object_from(R"({"Id": "LStickX", "Group": "vORivaver", "Base": 0.0, "Max": 1.0, "Min": -1.0, "Repeat": false})"));
    EXPECT_EQ(setup.run(setup.client.get_live_parameters()),
              boost::json::parse(R"([{"Id": "Button 0", "Group": "vORivaver", "Base": 0, "Max": 1, "Min": 0, "Repeat": false},
                                     {"Id": "LStickX", "Group": "vORivaver", "Base": 0.0, "Max": 1.0, "Min": -1.0, "Repeat": false}])"));
}

TEST(SimHostLiveParameters, KeepsTheLatestValueOfEveryIdAndChecksTheModel) {
    HostAndClient setup;
    auto& client = setup.client;
    setup.run(client.insert_live_parameter("Button 3", std::int64_t{0}, std::int64_t{1}, std::int64_t{0}));
    // "RButtonTop" was never inserted: the host keeps its value all the same.
    const std::vector<ombrixapi::LiveParameterValue> pressed{{"Button 3", std::int64_t{1}}, {"RButtonTop", std::int64_t{1}}};
    setup.run(client.set_live_parameter_values(pressed));
    setup.run(client.set_live_parameter_value("Button 3", std::int64_t{0}, "model-aster"));
    EXPECT_EQ(setup.host.live_parameter_values(),
              (std::map<std::string, value>{{"Button 3", 0}, {"RButtonTop", 1}}));

    try {
        setup.run(client.set_live_parameter_value("Button 3", std::int64_t{1}, "model-none"));
        ADD_FAILURE() << "accepted an unknown model";
    } catch (const ombrixapi::InvalidModelId& error) {
        EXPECT_EQ(std::string(error.what()), "API Request Error - Invalid Model ID : model-none");
    }
    EXPECT_EQ(setup.host.live_parameter_values().at("Button 3"), 0);

    EXPECT_EQ(setup.run(client.get_live_parameter_values("model-aster")),
              boost::json::parse(R"([{"Id": "Button 3", "Value": 0}, {"Id": "RButtonTop", "Value": 1}])"));
    EXPECT_EQ(setup.run(client.get_live_parameter_values("model-aster", std::vector<std::string>{"RButtonTop", "Unset"})),
              boost::json::parse(R"([{"Id": "RButtonTop", "Value": 1}])"));
    EXPECT_THROW(setup.run(client.get_live_parameter_values("model-none")), ombrixapi::InvalidModelId);
    EXPECT_THROW(setup.run(client.send_request(
                     "SetLiveParameterValues",
                     ombrixapi::object_of("LiveParameterValues", boost::json::parse(R"([{"Id": "A", "Value": "1"}])"),
                                          "ModelId", nullptr))),
                 ombrixapi::InvalidInvalidData);
}

TEST(SimHostLiveParameters, PrintsChangedValuesAndStartedMotions) {
    std::vector<std::string> lines;
    auto options = quiet_options();
    options.print_changes = true;
    options.log = [&](std::string_view line) { lines.emplace_back(line); };
    HostAndClient setup(options);
    auto& client = setup.client;
    lines.clear();

    const std::vector<ombrixapi::LiveParameterValue> first{{"LStickX", 0.25}, {"Button 1", std::int64_t{1}}};
    const std::vector<ombrixapi::LiveParameterValue> second{{"LStickX", 0.25}, {"Button 1", std::int64_t{0}}};
    setup.run(client.set_live_parameter_values(first));
    setup.run(client.set_live_parameter_values(second));
    setup.run(client.start_motion("model-aster", "models/aster/motions/wave.motion"));
    EXPECT_EQ(lines, (std::vector<std::string>{"LStickX = 0.25", "Button 1 = 1", "Button 1 = 0",
                                               "motion models/aster/motions/wave.motion started on model-aster"}));
}

// What a plugin sends must not split a printed line nor reach a terminal as a control
// sequence: C0 controls, DEL and C1 controls (U+0080 to U+009F) are written as escapes.
TEST(SimHostLiveParameters, EscapesControlCharactersInWhatItPrints) {
    std::vector<std::string> lines;
    auto options = quiet_options();
    options.print_changes = true;
    options.log = [&](std::string_view line) { lines.emplace_back(line); };
    HostAndClient setup(options);
    lines.clear();
    setup.run(setup.client.set_live_parameter_value("X\nplugins enabled\x1b[2J\x7f\u009b", 0.5));
    setup.run(setup.client.register_plugin("Tab\there\r", "Quelfa Inc.", "1.0.1"));
    EXPECT_EQ(lines, (std::vector<std::string>{"X\\nplugins enabled\\u001b[2J\\u007f\\u009b = 0.5",
                                               "plugin \"Tab\\there\\r\" registered", "plugins enabled"}));
}

}  // namespace
