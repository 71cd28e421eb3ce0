// Typed records of the replies and the event, read from the simulated host's own answers,
// written back to the same JSON, and the records a plugin sends as JSON values.

#include "client_fixture.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/views.hpp"

#include <boost/json/parse.hpp>

namespace {

using boost::json::object;
using boost::json::value;
using testsupport::ClientFixture;

using Views = ClientFixture;

// Every entry of `list` read as a Record and written back gives the entry again.
template <typename Record>
std::vector<Record> read_back(const std::optional<value>& list) {
    EXPECT_TRUE(list && list->is_array());
    const auto records = boost::json::value_to<std::vector<Record>>(*list);
    EXPECT_EQ(boost::json::value_from(records), *list);
    return records;
}

TEST_F(Views, ReadEveryKindOfEntryTheHostSendsAndWriteItBack) {
    const auto scenes = read_back<ombrixapi::Scene>(run(client->get_scenes()));
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.front().scene_id, "scene-main");
    EXPECT_EQ(scenes.front().name, "Main");
    ASSERT_EQ(scenes.front().models.size(), 2u);
    EXPECT_EQ(scenes.front().models.front().model_id, "model-aster");
    EXPECT_EQ(scenes.front().models.front().json.at("ModelPath"), "models/aster/aster.model") << "the host's own fields";
    ASSERT_FALSE(scenes.front().items.empty());
    EXPECT_EQ(scenes.front().items.front().item_type, "Quelfa");

    EXPECT_EQ(read_back<ombrixapi::Model>(run(client->get_models())).front().model_id, "model-aster");
    EXPECT_FALSE(read_back<ombrixapi::Item>(run(client->get_items())).front().item_id.empty());
    const auto motions = read_back<ombrixapi::Motion>(run(client->get_motions("model-aster")));
    EXPECT_EQ(motions.front().name, "RButtonTop");
    EXPECT_EQ(motions.front().motion_path, "models/aster/motions/wave.motion");

    const auto expressions = read_back<ombrixapi::Expression>(run(client->get_expressions("model-aster")));
    EXPECT_EQ(expressions.front().expression_path, "models/aster/expressions/smile.expression");
    EXPECT_EQ(expressions.front().json.at("Active"), false);

    const auto parameters = read_back<ombrixapi::MorvelParameter>(run(client->get_morvel_parameters("model-aster")));
    EXPECT_EQ(parameters.front().id, "HeadTurn");
    EXPECT_EQ(parameters.front().min, -30.0);
    EXPECT_EQ(parameters.front().max, 30.0);
    EXPECT_EQ(parameters.front().default_value, 0.0);
    const auto values = boost::json::value_to<std::vector<ombrixapi::ParameterValue>>(
        run(client->get_morvel_parameter_values("model-aster")));
    EXPECT_EQ(values.front().id, "HeadTurn");

    const auto parts = read_back<ombrixapi::Part>(run(client->get_parts("model-aster")));
    EXPECT_EQ(parts.front().id, "Head");
    EXPECT_EQ(parts.front().name, "Head");
    EXPECT_EQ(read_back<ombrixapi::RegisteredModel>(run(client->get_registered_models())).front().model_path,
              "models/aster/aster.model");
    const auto registered_items = read_back<ombrixapi::RegisteredItem>(run(client->get_registered_items()));
    EXPECT_EQ(registered_items.front().item_path, "items/mascot/mascot.item");
    EXPECT_EQ(registered_items.front().item_type, "Quelfa");
}

TEST_F(Views, ReadTheLiveParametersAndValuesAPluginSent) {
    const std::vector<ombrixapi::LiveParameter> definitions{
        {.id = "Wave", .group = "Mine", .base = 0.0, .max = 1.0, .min = -1.0},
        {.id = "Button 0", .group = "Mine", .base = std::int64_t{0}, .max = std::int64_t{1}, .min = std::int64_t{0}}};
    run(client->insert_live_parameters(definitions));
    const std::vector<ombrixapi::LiveParameterValue> sent{{"Wave", 0.5}, {"Button 0", std::int64_t{1}}};
    run(client->set_live_parameter_values(sent));

    EXPECT_EQ(boost::json::value_to<std::vector<ombrixapi::LiveParameter>>(*run(client->get_live_parameters())),
              (std::vector<ombrixapi::LiveParameter>{definitions[1], definitions[0]}))
        << "listed by id; integers stay integers";
    EXPECT_EQ(boost::json::value_to<std::vector<ombrixapi::ParameterValue>>(
                  *run(client->get_live_parameter_values("model-aster"))),
              (std::vector<ombrixapi::ParameterValue>{sent[1], sent[0]}));
}

TEST(ViewsOfEvents, TellTheEnabledChangeFromOtherEvents) {
    const auto event = [](const char* text) { return boost::json::parse(text).as_object(); };
    const auto enabled = event(R"({"Type": "Event", "Method": "NotifyEnabledChanged", "Data": {"Enabled": true}})");
    EXPECT_EQ(ombrixapi::enabled_change(enabled), ombrixapi::EnabledChanged{true});
    EXPECT_EQ(boost::json::value_to<ombrixapi::EnabledChanged>(value(enabled)), ombrixapi::EnabledChanged{true});
    EXPECT_EQ(boost::json::value_from(ombrixapi::EnabledChanged{true}), value(enabled));

    for (const char* other : {R"({"Type": "Event", "Method": "SceneChanged", "Data": {"Enabled": true}})",
                              R"({"Type": "Event", "Method": "NotifyEnabledChanged", "Data": {"Enabled": 1}})",
                              R"({"Type": "Event", "Method": "NotifyEnabledChanged"})"}) {
        EXPECT_EQ(ombrixapi::enabled_change(event(other)), std::nullopt) << other;
        EXPECT_THROW(boost::json::value_to<ombrixapi::EnabledChanged>(value(event(other))), ombrixapi::ReplyFormatError)
            << other;
    }
}

TEST(ViewsOfEntries, AnEntryWithoutItsTypedFieldsIsAReplyFormatError) {
    const auto refused = [](auto read, const char* text) {
        EXPECT_THROW(read(boost::json::parse(text)), ombrixapi::ReplyFormatError) << text;
    };
    refused([](const value& v) { return boost::json::value_to<ombrixapi::Motion>(v); }, R"({"Name": "RButtonTop"})");
    refused([](const value& v) { return boost::json::value_to<ombrixapi::Motion>(v); }, R"({"Name": 3, "MotionPath": "m"})");
    refused([](const value& v) { return boost::json::value_to<ombrixapi::Model>(v); }, R"("RButtonTop")");
    refused([](const value& v) { return boost::json::value_to<ombrixapi::Model>(v); }, R"({"ModelID": "Aster"})");
    refused([](const value& v) { return boost::json::value_to<ombrixapi::Scene>(v); }, R"({"SceneId": "s", "Models": {}})");
    refused([](const value& v) { return boost::json::value_to<ombrixapi::Scene>(v); },
            R"({"SceneId": "s", "Models": [{"Name": "no id"}]})");
    refused([](const value& v) { return boost::json::value_to<ombrixapi::MorvelParameter>(v); }, R"({"Id": "A", "Min": "0"})");
    refused([](const value& v) { return boost::json::value_to<ombrixapi::RegisteredItem>(v); }, R"({"ItemPath": "i"})");
    refused([](const value& v) { return boost::json::value_to<ombrixapi::ParameterValue>(v); }, R"({"Id": "A", "Value": "1"})");
    refused([](const value& v) { return boost::json::value_to<ombrixapi::LiveParameter>(v); },
            R"({"Id": "A", "Base": 0, "Max": 1, "Min": 0, "Repeat": "no"})");

    // Optional fields may be missing, and are not written back then.
    const value bare = boost::json::parse(R"({"SceneId": "s"})");
    const auto scene = boost::json::value_to<ombrixapi::Scene>(bare);
    EXPECT_EQ(scene.name, std::nullopt);
    EXPECT_TRUE(scene.models.empty());
    EXPECT_EQ(boost::json::value_from(scene), boost::json::parse(R"({"SceneId": "s", "Models": [], "Items": []})"));
}

TEST(ViewsOfRecords, RecordsBecomeTheirWireObjects) {
    const ombrixapi::LiveParameter parameter{.id = "Wave", .group = "Mine", .base = 0.5, .max = 1.0, .min = 0.0};
    EXPECT_EQ(boost::json::value_from(parameter), value(object{{"Id", "Wave"},
                                                               {"Group", "Mine"},
                                                               {"Base", 0.5},
                                                               {"Max", 1.0},
                                                               {"Min", 0.0},
                                                               {"Repeat", false}}));
    EXPECT_EQ(boost::json::value_from(ombrixapi::ParameterValue{"Button 0", std::int64_t{1}}),
              value(object{{"Id", "Button 0"}, {"Value", 1}}));
    EXPECT_EQ(ombrixapi::object_of("Red", 255, "Name", "red", "Alpha", 0.5, "Red", 0),
              (object{{"Red", 0}, {"Name", "red"}, {"Alpha", 0.5}}))
        << "a key given twice keeps its place and its last value";
}

}  // namespace
