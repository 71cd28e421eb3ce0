// The registration and live parameter operations: the exact Data each one sends, and what
// each makes of the host's reply.

#include "client_fixture.hpp"
#include "log_capture.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/json_text.hpp"

#include <boost/json/parse.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

namespace {

using boost::asio::awaitable;
using boost::json::object;
using ombrixapi::OmbrixRequest;
using simhost::Script;
using testsupport::ClientFixture;

using RegistrationOperations = ClientFixture;

struct RequestCase {
    std::string name;
    std::function<awaitable<void>(OmbrixRequest&)> call;
    std::string method;
    std::string data;  // the exact text of the request's "Data"
};

template <typename Operation>
std::function<awaitable<void>(OmbrixRequest&)> ignoring_result(Operation operation) {
    return [operation](OmbrixRequest& client) -> awaitable<void> { co_await operation(client); };
}

TEST_F(RegistrationOperations, SendTheirDataKeysInOrderWithNullsAndOmissions) {
    const std::string icon = testing::TempDir() + "icon.png";
    std::ofstream(icon, std::ios::binary) << "abc";
    const std::string missing_icon = testing::TempDir() + "missing-icon.png";
    using ombrixapi::LiveParameter;
    using ombrixapi::LiveParameterValue;

    const std::vector<RequestCase> cases = {
        {"register, name only", ignoring_result([](OmbrixRequest& c) { return c.register_plugin("P"); }), "RegisterPlugin",
         R"({"Name": "P", "Developer": null, "Version": null, "Icon": null})"},
        {"register, empty icon path",
         ignoring_result([](OmbrixRequest& c) { return c.register_plugin("P", "Dev", "1.0", ""); }), "RegisterPlugin",
         R"({"Name": "P", "Developer": "Dev", "Version": "1.0", "Icon": ""})"},
        {"register, icon file", ignoring_result([&](OmbrixRequest& c) { return c.register_plugin("P", {}, {}, icon); }),
         "RegisterPlugin", R"({"Name": "P", "Developer": null, "Version": null, "Icon": "YWJj"})"},
        {"register, missing icon",
         ignoring_result([&](OmbrixRequest& c) { return c.register_plugin("P", {}, {}, missing_icon); }),
         "RegisterPlugin", R"({"Name": "P", "Developer": null, "Version": null, "Icon": null})"},
        {"establish without version", ignoring_result([](OmbrixRequest& c) { return c.establish_connection("P", "t"); }),
         "EstablishConnection", R"({"Name": "P", "Token": "t"})"},
        {"establish, empty version",
         ignoring_result([](OmbrixRequest& c) { return c.establish_connection("P", "", ""); }), "EstablishConnection",
         R"({"Name": "P", "Token": ""})"},
        {"establish with version",
         ignoring_result([](OmbrixRequest& c) { return c.establish_connection("P", "t\n", "1.0.1"); }),
         "EstablishConnection", R"({"Name": "P", "Token": "t\n", "Version": "1.0.1"})"},
        {"plugin path", ignoring_result([](OmbrixRequest& c) { return c.register_plugin_path("/opt/p/bin"); }),
         "RegisterPluginPath", R"({"PluginPath": "/opt/p/bin"})"},
        {"delay", ignoring_result([](OmbrixRequest& c) { return c.delay_test(5); }), "DelayTest", R"({"Delay": 5})"},
        {"status", ignoring_result([](OmbrixRequest& c) { return c.get_connection_status(); }), "GetConnectionStatus",
         "{}"},
        {"insert, empty list", ignoring_result([](OmbrixRequest& c) { return c.insert_live_parameters(std::vector<LiveParameter>{}); }),
         "InsertLiveParameters", R"({"LiveParameters": []})"},
        {"insert", ignoring_result([](OmbrixRequest& c) {
             return c.insert_live_parameters(std::vector<LiveParameter>{LiveParameter{"Axis 0", "vORivaver", std::int64_t{0}, std::int64_t{1},
                                                            std::int64_t{-1}, false},
                                              LiveParameter{"Soft", "G", 0.5, 1.0, 0.0, true}});
         }),
         "InsertLiveParameters",
         R"({"LiveParameters": [{"Id": "Axis 0", "Group": "vORivaver", "Base": 0, "Max": 1, "Min": -1, "Repeat": false}, )"
         R"({"Id": "Soft", "Group": "G", "Base": 0.5, "Max": 1.0, "Min": 0.0, "Repeat": true}]})"},
        {"set values", ignoring_result([](OmbrixRequest& c) {
             return c.set_live_parameter_values(std::vector<LiveParameterValue>{LiveParameterValue{"Button 2", std::int64_t{1}},
                                                 LiveParameterValue{"Axis 0", -0.5}});
         }),
         "SetLiveParameterValues",
         R"({"LiveParameterValues": [{"Id": "Button 2", "Value": 1}, {"Id": "Axis 0", "Value": -0.5}], "ModelId": null})"},
        // Written straight to text: the same text as the JSON writer gives the same request.
        {"set values, every kind of number and text", ignoring_result([](OmbrixRequest& c) {
             return c.set_live_parameter_values(
                 std::vector<LiveParameterValue>{LiveParameterValue{"Q\"\\\u0001", 1e-7}, LiveParameterValue{"ボタン", -0.0},
                  LiveParameterValue{"Big", 1e17}, LiveParameterValue{"NaN", std::nan("")},
                  LiveParameterValue{"Most", std::numeric_limits<std::int64_t>::min()}},
                 "m\n");
         }),
         "SetLiveParameterValues",
         ombrixapi::to_json_text(object{
             {"LiveParameterValues",
              boost::json::array{object{{"Id", "Q\"\\\u0001"}, {"Value", 1e-7}}, object{{"Id", "ボタン"}, {"Value", -0.0}},
                                 object{{"Id", "Big"}, {"Value", 1e17}}, object{{"Id", "NaN"}, {"Value", std::nan("")}},
                                 object{{"Id", "Most"}, {"Value", std::numeric_limits<std::int64_t>::min()}}}},
             {"ModelId", "m\n"}})},
        {"set values, none", ignoring_result([](OmbrixRequest& c) { return c.set_live_parameter_values(std::vector<LiveParameterValue>{}); }),
         "SetLiveParameterValues", R"({"LiveParameterValues": [], "ModelId": null})"},
        {"get values, all", ignoring_result([](OmbrixRequest& c) { return c.get_live_parameter_values("m"); }),
         "GetLiveParameterValues", R"({"ModelId": "m", "LiveParameterIds": null})"},
        {"get values, some",
         ignoring_result([](OmbrixRequest& c) {
             return c.get_live_parameter_values("m", std::vector<std::string>{"a", "b"});
         }),
         "GetLiveParameterValues", R"({"ModelId": "m", "LiveParameterIds": ["a", "b"]})"},
        {"get parameters", ignoring_result([](OmbrixRequest& c) { return c.get_live_parameters(); }),
         "GetLiveParameters", "{}"},
    };
    for (const auto& c : cases) {
        // Some of these the host refuses (unknown token or model); only the text matters here.
        try {
            run(c.call(*client));
        } catch (const ombrixapi::APIError&) {
        }
        const std::string expected =
            R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": ")" + c.method + R"(", "Data": )" + c.data + "}";
        EXPECT_EQ(last_request_text(), expected) << c.name;
    }
}

TEST_F(RegistrationOperations, AMissingIconFileIsLoggedAndTheRegistrationGoesAhead) {
    testsupport::LogCapture log;
    const std::string missing_icon = testing::TempDir() + "missing-icon.png";
    const auto token = run(client->register_plugin("P", {}, {}, missing_icon));
    EXPECT_TRUE(token.has_value());
    EXPECT_TRUE(log.contains("File '" + missing_icon + "' not found."));
}

TEST_F(RegistrationOperations, ReadTheirResultsFromTheReply) {
    const auto respond = [&](std::string method, object data) {
        host.script(std::move(method), Script::raw_reply(object{{"Type", "Response"}, {"Data", std::move(data)}}));
    };
    respond("RegisterPlugin", {});
    EXPECT_EQ(run(client->register_plugin("P")), std::nullopt);
    respond("RegisterPlugin", {{"Token", "tok"}});
    EXPECT_EQ(run(client->register_plugin("P")), "tok");

    respond("EstablishConnection", {});
    EXPECT_FALSE(run(client->establish_connection("P", "t")));
    respond("EstablishConnection", {{"Enabled", nullptr}});
    EXPECT_FALSE(run(client->establish_connection("P", "t")));
    respond("EstablishConnection", {{"Enabled", true}});
    EXPECT_TRUE(run(client->establish_connection("P", "t")));

    respond("GetConnectionStatus", {{"Enabled", true}, {"Other", 1}});
    EXPECT_EQ(run(client->get_connection_status()), (ombrixapi::ConnectionStatus{false, true}));

    respond("GetLiveParameters", {});
    EXPECT_EQ(run(client->get_live_parameters()), std::nullopt);
    respond("GetLiveParameterValues", {{"LiveParameterValues", nullptr}});
    EXPECT_EQ(run(client->get_live_parameter_values("m")), boost::json::value(nullptr));
    respond("InsertLiveParameters", {{"Echo", 1}});
    EXPECT_EQ(run(client->insert_live_parameters(std::vector<ombrixapi::LiveParameter>{})), (object{{"Echo", 1}}));
}

TEST_F(RegistrationOperations, TheHostChecksTheRangesNotTheClient) {
    using ombrixapi::LiveParameter;
    const std::vector<LiveParameter> refused = {
        {"Equal", "G", std::int64_t{1}, std::int64_t{1}, std::int64_t{1}, false},
        {"Below", "G", std::int64_t{-2}, std::int64_t{1}, std::int64_t{-1}, false},
    };
    for (const auto& definition : refused) {
        EXPECT_THROW(run(client->insert_live_parameters(std::vector<LiveParameter>{definition})), ombrixapi::InvalidInvalidData) << definition.id;
    }
}

// Values are written straight to text; an error reply still names what the request sent.
TEST_F(RegistrationOperations, AnErrorReplyToSetValuesNamesTheModelSent) {
    host.script("SetLiveParameterValues", Script::error("InvalidModelId"));
    try {
        run(client->set_live_parameter_value("Axis 0", 0.5, "absent-model"));
        FAIL() << "no error";
    } catch (const ombrixapi::InvalidModelId& error) {
        EXPECT_NE(std::string(error.what()).find("absent-model"), std::string::npos) << error.what();
    }
}

}  // namespace
