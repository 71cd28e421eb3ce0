// Every scene, model, item, motion, model-parameter, expression, colour and structure
// operation of the client, against the simulated host, as one table: the arguments and
// the exact request text the host receives, and how the reply becomes the result. Each
// row is sent once to the host's own answer and then to scripted replies with the result
// field present, missing and null.

#include "host_and_client.hpp"

#include "ombrixapi/errors.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using boost::asio::awaitable;
using boost::json::array;
using boost::json::object;
using boost::json::value;
using ombrixapi::OmbrixRequest;
using simhost::Script;
using namespace simhost_test;

/// A result as the test compares it: no value, or a JSON value.
using Outcome = std::optional<value>;

awaitable<Outcome> outcome(awaitable<OmbrixRequest::optional_field> operation) { co_return co_await std::move(operation); }
awaitable<Outcome> outcome(awaitable<object> operation) { co_return value(co_await std::move(operation)); }
awaitable<Outcome> outcome(awaitable<value> operation) { co_return co_await std::move(operation); }
awaitable<Outcome> outcome(awaitable<void> operation) {
    co_await std::move(operation);
    co_return std::nullopt;
}
awaitable<Outcome> outcome(awaitable<std::vector<std::string>> operation) {
    array ids;
    for (auto& id : co_await std::move(operation)) ids.emplace_back(id);
    co_return value(std::move(ids));
}

/// How an operation turns the reply into its result.
enum class Result {
    field,                ///< one field of the reply's Data; no value when it is missing
    field_or_empty_list,  ///< one field; an empty list when it is missing
    whole_data,           ///< the reply's Data (empty on success)
    nothing,              ///< waits for the reply, returns nothing
    drawable_ids,         ///< the "Id" of each entry of "Drawables"
};

struct OperationCase {
    std::string name;
    std::string method;
    std::string data_text;  ///< the request's Data exactly as the host must receive it
    Result result;
    std::string field;
    std::function<awaitable<Outcome>(OmbrixRequest&)> call;
};

std::ostream& operator<<(std::ostream& out, const OperationCase& row) { return out << row.name; }

const object COLOR{{"R", 1.0}, {"G", 0.5}, {"B", 0.0}, {"A", 1.0}};
constexpr const char* COLOR_TEXT = R"({"R": 1.0, "G": 0.5, "B": 0.0, "A": 1.0})";
constexpr const char* ASTER = "model-aster";
constexpr const char* WAVE = "models/aster/motions/wave.motion";
constexpr const char* SMILE = "models/aster/expressions/smile.expression";
constexpr const char* COBBLE = "models/cobble/cobble.model";

std::string with_color(const std::string& text) {
    std::string result = text;
    for (std::size_t at; (at = result.find("COLOR")) != std::string::npos;) result.replace(at, 5, COLOR_TEXT);
    return result;
}

const std::vector<OperationCase>& operation_cases() {
    using R = Result;
    static const std::vector<OperationCase> cases{
        // Model parameters.
        {"get_morvel_parameters", "GetMorvelParameters", R"({"ModelId": "model-aster"})", R::field, "MorvelParameters",
         [](OmbrixRequest& c) { return outcome(c.get_morvel_parameters(ASTER)); }},
        {"set_morvel_parameter_values", "SetMorvelParameterValues",
         R"({"ModelId": "model-aster", "MorvelParameterValues": [{"Id": "HeadTurn", "Value": 12.5}, {"Id": "EyeOpen", "Value": 0}]})",
         R::nothing, "",
         [](OmbrixRequest& c) {
             return outcome(c.set_morvel_parameter_values(
                  ASTER, std::vector<ombrixapi::MorvelParameterValue>{{"HeadTurn", 12.5}, {"EyeOpen", std::int64_t{0}}}));
         }},
        {"get_morvel_parameter_values_without_ids", "GetMorvelParameterValues", R"({"ModelId": "model-aster"})",
         R::field_or_empty_list, "MorvelParameterValues",
         [](OmbrixRequest& c) { return outcome(c.get_morvel_parameter_values(ASTER)); }},
        {"get_morvel_parameter_values_with_empty_ids", "GetMorvelParameterValues", R"({"ModelId": "model-aster"})",
         R::field_or_empty_list, "MorvelParameterValues",
         [](OmbrixRequest& c) { return outcome(c.get_morvel_parameter_values(ASTER, std::vector<std::string>{})); }},
        {"get_morvel_parameter_values_with_one_id", "GetMorvelParameterValues",
         R"({"ModelId": "model-aster", "MorvelParameterIds": ["EyeOpen"]})", R::field_or_empty_list,
         "MorvelParameterValues", [](OmbrixRequest& c) { return outcome(c.get_morvel_parameter_values(ASTER, std::vector<std::string>{"EyeOpen"})); }},
        {"reset_morvel_parameter_values", "ResetMorvelParameterValues", R"({"ModelId": "model-aster"})", R::whole_data, "",
         [](OmbrixRequest& c) { return outcome(c.reset_morvel_parameter_values(ASTER)); }},
        // Scenes.
        {"get_scenes", "GetScenes", "{}", R::field, "Scenes", [](OmbrixRequest& c) { return outcome(c.get_scenes()); }},
        {"get_current_scene_id", "GetCurrentSceneId", "{}", R::field, "SceneId",
         [](OmbrixRequest& c) { return outcome(c.get_current_scene_id()); }},
        // Models.
        {"get_models", "GetModels", "{}", R::field, "Models", [](OmbrixRequest& c) { return outcome(c.get_models()); }},
        {"get_current_model_id", "GetCurrentModelId", "{}", R::field, "ModelId",
         [](OmbrixRequest& c) { return outcome(c.get_current_model_id()); }},
        {"add_model_without_scene", "AddModel", R"({"ModelPath": "models/cobble/cobble.model", "SceneId": null})", R::field,
         "ModelId", [](OmbrixRequest& c) { return outcome(c.add_model(COBBLE)); }},
        {"add_model_in_scene", "AddModel",
         R"({"ModelPath": "models/cobble/cobble.model", "SceneId": "scene-backstage"})", R::field, "ModelId",
         [](OmbrixRequest& c) { return outcome(c.add_model(COBBLE, "scene-backstage")); }},
        {"change_model", "ChangeModel", R"({"ModelId": "model-brio", "ModelPath": "models/cobble/cobble.model"})", R::field,
         "ModelId", [](OmbrixRequest& c) { return outcome(c.change_model("model-brio", COBBLE)); }},
        {"remove_model", "RemoveModel", R"({"ModelId": "model-brio"})", R::whole_data, "",
         [](OmbrixRequest& c) { return outcome(c.remove_model("model-brio")); }},
        {"move_model_with_only_an_id", "MoveModel",
         R"({"ModelId": "model-aster", "Absolute": false, "PositionX": null, "PositionY": null, "Scale": null, "Rotation": null, "Delay": null, "InterpolationType": null})",
         R::whole_data, "", [](OmbrixRequest& c) { return outcome(c.move_model(ASTER)); }},
        {"move_model_with_every_field", "MoveModel",
         R"({"ModelId": "model-aster", "Absolute": true, "PositionX": 0.5, "PositionY": -1.0, "Scale": 2.0, "Rotation": 90.0, "Delay": 0.25, "InterpolationType": "EaseInOut"})",
         R::whole_data, "",
         [](OmbrixRequest& c) {
             return outcome(c.move_model(ASTER, {.absolute = true, .position_x = 0.5, .position_y = -1.0, .scale = 2.0,
                                                 .rotation = 90.0, .delay = 0.25, .interpolation_type = "EaseInOut"}));
         }},
        {"reset_pose", "ResetPose", R"({"ModelId": "model-aster"})", R::whole_data, "",
         [](OmbrixRequest& c) { return outcome(c.reset_pose(ASTER)); }},
        {"register_model_without_icon", "RegisterModel", R"({"ModelPath": "models/dune/dune.model", "IconPath": null})",
         R::field, "ModelPath", [](OmbrixRequest& c) { return outcome(c.register_model("models/dune/dune.model")); }},
        {"register_model_with_icon", "RegisterModel",
         R"({"ModelPath": "models/dune/dune.model", "IconPath": "/icons/dune.png"})", R::field, "ModelPath",
         [](OmbrixRequest& c) { return outcome(c.register_model("models/dune/dune.model", "/icons/dune.png")); }},
        {"get_registered_models", "GetRegisteredModels", "{}", R::field, "RegisteredModels",
         [](OmbrixRequest& c) { return outcome(c.get_registered_models()); }},
        {"get_registered_model_icons", "GetRegisteredModelIcons",
         R"({"ModelPaths": ["models/brio/brio.model", "models/aster/aster.model"]})", R::field, "RegisteredModelIcons",
         [](OmbrixRequest& c) {
             return outcome(c.get_registered_model_icons(std::vector<std::string>{"models/brio/brio.model", "models/aster/aster.model"}));
         }},
        {"get_registered_model_icons_of_none", "GetRegisteredModelIcons", R"({"ModelPaths": []})", R::field,
         "RegisteredModelIcons", [](OmbrixRequest& c) { return outcome(c.get_registered_model_icons(std::vector<std::string>{})); }},
        // Items.
        {"get_items", "GetItems", "{}", R::field, "Items", [](OmbrixRequest& c) { return outcome(c.get_items()); }},
        {"add_item", "AddItem", R"({"SceneId": "scene-backstage", "ItemPath": "items/lantern.png"})", R::field, "ItemId",
         [](OmbrixRequest& c) { return outcome(c.add_item("scene-backstage", "items/lantern.png")); }},
        {"remove_item", "RemoveItem", R"({"ItemId": "item-star"})", R::whole_data, "",
         [](OmbrixRequest& c) { return outcome(c.remove_item("item-star")); }},
        {"move_item_with_only_an_id", "MoveItem",
         R"({"ItemId": "item-star", "Absolute": false, "PositionX": null, "PositionY": null, "Scale": null, "Rotation": null, "Delay": null, "InterpolationType": null})",
         R::whole_data, "", [](OmbrixRequest& c) { return outcome(c.move_item("item-star")); }},
        {"move_item_by_x", "MoveItem",
         R"({"ItemId": "item-star", "Absolute": false, "PositionX": 0.1, "PositionY": null, "Scale": null, "Rotation": null, "Delay": null, "InterpolationType": null})",
         R::whole_data, "", [](OmbrixRequest& c) { return outcome(c.move_item("item-star", {.position_x = 0.1})); }},
        {"get_registered_items", "GetRegisteredItems", "{}", R::field, "RegisteredItems",
         [](OmbrixRequest& c) { return outcome(c.get_registered_items()); }},
        // Motions: a "Quelfa" item's id works where a model id is asked.
        {"get_motions_of_model", "GetMotions", R"({"ModelId": "model-aster"})", R::field, "Motions",
         [](OmbrixRequest& c) { return outcome(c.get_motions(ASTER)); }},
        {"get_motions_of_quelfa_item", "GetMotions", R"({"ModelId": "item-mascot"})", R::field, "Motions",
         [](OmbrixRequest& c) { return outcome(c.get_motions("item-mascot")); }},
        {"start_motion_on_model", "StartMotion",
         R"({"ModelId": "model-aster", "MotionPath": "models/aster/motions/wave.motion"})", R::whole_data, "",
         [](OmbrixRequest& c) { return outcome(c.start_motion(ASTER, WAVE)); }},
        {"start_motion_on_quelfa_item", "StartMotion",
         R"({"ModelId": "item-mascot", "MotionPath": "items/mascot/motions/bounce.motion"})", R::whole_data, "",
         [](OmbrixRequest& c) { return outcome(c.start_motion("item-mascot", "items/mascot/motions/bounce.motion")); }},
        {"stop_motion", "StopMotion", R"({"ModelId": "model-aster"})", R::whole_data, "",
         [](OmbrixRequest& c) { return outcome(c.stop_motion(ASTER)); }},
        // Colours.
        {"set_drawables_color", "SetDrawablesColor",
         with_color(R"({"ModelId": "model-aster", "DrawableIds": ["EyeRight", "EyeLeft"], "MultiplyColor": COLOR, "ScreenColor": null})"),
         R::whole_data, "",
         [](OmbrixRequest& c) { return outcome(c.set_drawables_color(ASTER, std::vector<std::string>{"EyeRight", "EyeLeft"}, COLOR)); }},
        {"set_parts_color_of_no_parts", "SetPartsColor",
         R"({"ModelId": "model-aster", "PartIds": [], "MultiplyColor": null, "ScreenColor": null})", R::whole_data, "",
         [](OmbrixRequest& c) { return outcome(c.set_parts_color(ASTER, std::vector<std::string>{})); }},
        {"set_parts_color_screen_only", "SetPartsColor",
         with_color(R"({"ModelId": "model-aster", "PartIds": ["Face"], "MultiplyColor": null, "ScreenColor": COLOR})"),
         R::whole_data, "", [](OmbrixRequest& c) { return outcome(c.set_parts_color(ASTER, std::vector<std::string>{"Face"}, nullptr, COLOR)); }},
        {"set_model_color_with_only_an_id", "SetModelColor",
         R"({"ModelId": "model-aster", "MultiplyColor": null, "ScreenColor": null})", R::whole_data, "",
         [](OmbrixRequest& c) { return outcome(c.set_model_color(ASTER)); }},
        // Structure.
        {"get_drawables", "GetDrawables", R"({"ModelId": "model-aster"})", R::drawable_ids, "Drawables",
         [](OmbrixRequest& c) { return outcome(c.get_drawables(ASTER)); }},
        {"get_parts", "GetParts", R"({"ModelId": "model-aster"})", R::field, "Parts",
         [](OmbrixRequest& c) { return outcome(c.get_parts(ASTER)); }},
        {"get_parts_tree", "GetPartsTree", R"({"ModelId": "model-aster"})", R::field, "Children",
         [](OmbrixRequest& c) { return outcome(c.get_parts_tree(ASTER)); }},
        // Expressions.
        {"start_expression", "StartExpression",
         R"({"ModelId": "model-aster", "ExpressionPath": "models/aster/expressions/smile.expression"})", R::whole_data, "",
         [](OmbrixRequest& c) { return outcome(c.start_expression(ASTER, SMILE)); }},
        {"stop_expression", "StopExpression",
         R"({"ModelId": "model-aster", "ExpressionPath": "models/aster/expressions/smile.expression"})", R::whole_data, "",
         [](OmbrixRequest& c) { return outcome(c.stop_expression(ASTER, SMILE)); }},
        {"stop_all_expressions", "StopAllExpressions", R"({"ModelId": "model-aster"})", R::whole_data, "",
         [](OmbrixRequest& c) { return outcome(c.stop_all_expressions(ASTER)); }},
        {"get_expressions", "GetExpressions", R"({"ModelId": "model-aster"})", R::field, "Expressions",
         [](OmbrixRequest& c) { return outcome(c.get_expressions(ASTER)); }},
    };
    return cases;
}

// A value no host would answer by chance, so a result equal to it came from the reply.
const value MARKER = boost::json::parse(R"([{"Nested": true}, 2.5, "text", null])");

class OperationTable : public ::testing::TestWithParam<OperationCase> {
protected:
    Outcome call() { return setup.run(GetParam().call(setup.client)); }

    Outcome call_with_reply(object data) {
        setup.host.script(GetParam().method, Script::raw_reply(reply_with(std::move(data))));
        return call();
    }

    HostAndClient setup;
};

TEST_P(OperationTable, SendsTheExactRequestAndReadsTheHostsAnswer) {
    const OperationCase& row = GetParam();
    const Outcome answer = call();

    EXPECT_EQ(setup.last_request(), request_text(row.method, row.data_text));
    switch (row.result) {
    case Result::field:
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(answer->is_null());
        break;
    case Result::field_or_empty_list:
    case Result::drawable_ids:
        ASSERT_TRUE(answer.has_value());
        ASSERT_TRUE(answer->is_array());
        EXPECT_FALSE(answer->get_array().empty());
        break;
    case Result::whole_data:
        EXPECT_EQ(answer, value(object{}));
        break;
    case Result::nothing:
        EXPECT_FALSE(answer.has_value());
        break;
    }
}

TEST_P(OperationTable, TurnsTheReplyIntoItsResult) {
    const OperationCase& row = GetParam();
    switch (row.result) {
    case Result::field:
        EXPECT_EQ(call_with_reply({{row.field, MARKER}, {"Other", 1}}), MARKER);
        EXPECT_EQ(call_with_reply({{"Other", 1}}), std::nullopt);
        EXPECT_EQ(call_with_reply({{row.field, nullptr}}), value(nullptr));
        break;
    case Result::field_or_empty_list:
        EXPECT_EQ(call_with_reply({{row.field, MARKER}}), MARKER);
        EXPECT_EQ(call_with_reply({{"Other", 1}}), value(array{}));
        EXPECT_EQ(call_with_reply({{row.field, nullptr}}), value(nullptr));
        break;
    case Result::whole_data:
        EXPECT_EQ(call_with_reply({{"Other", MARKER}, {"More", 1}}), value(object{{"Other", MARKER}, {"More", 1}}));
        setup.host.script(row.method, Script::raw_reply({{"Type", "Response"}}));
        EXPECT_EQ(call(), value(object{}));
        break;
    case Result::nothing:
        EXPECT_EQ(call_with_reply({{"Other", MARKER}}), std::nullopt);
        break;
    case Result::drawable_ids:
        EXPECT_EQ(call_with_reply(object_from(R"({"Drawables": [{"Id": "b", "Size": 2}, {"Id": "a"}], "Other": 1})")),
                  value(array{"b", "a"}));
        EXPECT_EQ(call_with_reply(object_from(R"({"Drawables": []})")), value(array{}));
        EXPECT_THROW(call_with_reply({{"Other", 1}}), ombrixapi::ReplyFormatError);
        break;
    }
    for (const auto& request : setup.host.received())
        EXPECT_EQ(request.text, request_text(row.method, row.data_text));
}

INSTANTIATE_TEST_SUITE_P(SimHost, OperationTable, ::testing::ValuesIn(operation_cases()),
                         [](const ::testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

}  // namespace
