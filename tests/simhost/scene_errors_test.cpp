// How the simulated host refuses scene requests, and which detail each refusal carries to
// the client: ids and paths the request sent, or "ModelPath" and "MotionPath" of the reply.

#include "host_and_client.hpp"

#include "ombrixapi/errors.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

namespace {

using boost::asio::awaitable;
using ombrixapi::OmbrixRequest;
using simhost::Script;
using namespace simhost_test;

struct RefusalCase {
    std::string name;
    std::function<awaitable<void>(OmbrixRequest&, simhost::SimulatedHost&)> call;
    std::type_index kind;
    std::string message;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& row) { return out << row.name; }

template <typename Kind>
std::string with_detail(const std::string& detail) {
    return std::string(Kind::default_message) + " : " + detail;
}

// Runs an operation for its refusal only.
template <typename Operation>
awaitable<void> refused(Operation operation) {
    co_await std::move(operation);
}

const std::vector<RefusalCase>& refusal_cases() {
    using namespace ombrixapi;
    using H = simhost::SimulatedHost;
    static const std::vector<RefusalCase> cases{
        {"motion_of_an_item_that_is_not_quelfa",
         [](OmbrixRequest& c, H&) { return refused(c.start_motion("item-star", "items/star.png")); },
         typeid(InvalidModelId), with_detail<InvalidModelId>("item-star")},
        {"motions_of_an_item_that_is_not_quelfa", [](OmbrixRequest& c, H&) { return refused(c.get_motions("item-star")); },
         typeid(InvalidModelId), with_detail<InvalidModelId>("item-star")},
        {"motion_the_model_does_not_have",
         [](OmbrixRequest& c, H&) { return refused(c.start_motion("model-aster", "models/brio/motions/spin.motion")); },
         typeid(InvalidMotionPath), with_detail<InvalidMotionPath>("models/brio/motions/spin.motion")},
        {"motion_path_taken_from_the_reply",
         [](OmbrixRequest& c, H& host) {
             host.script("StartMotion", Script::error("InvalidMotionPath", {{"MotionPath", "from/the/reply.motion"}}));
             return refused(c.start_motion("model-aster", "models/aster/motions/wave.motion"));
         },
         typeid(InvalidMotionPath), with_detail<InvalidMotionPath>("from/the/reply.motion")},
        {"motion_refusal_without_a_path_in_the_reply",
         [](OmbrixRequest& c, H& host) {
             host.script("StartMotion", Script::error("InvalidMotionPath"));
             return refused(c.start_motion("model-aster", "models/aster/motions/wave.motion"));
         },
         typeid(InvalidMotionPath), std::string(InvalidMotionPath::default_message)},
        {"model_path_not_registered", [](OmbrixRequest& c, H&) { return refused(c.add_model("models/none.model")); },
         typeid(InvalidModelPath), with_detail<InvalidModelPath>("models/none.model")},
        {"changing_to_a_model_path_not_registered",
         [](OmbrixRequest& c, H&) { return refused(c.change_model("model-aster", "models/none.model")); },
         typeid(InvalidModelPath), with_detail<InvalidModelPath>("models/none.model")},
        {"icon_of_a_model_path_not_registered",
         [](OmbrixRequest& c, H&) {
             return refused(c.get_registered_model_icons(std::vector<std::string>{"models/aster/aster.model", "models/none.model"}));
         },
         typeid(InvalidModelPath), with_detail<InvalidModelPath>("models/none.model")},
        {"model_into_a_scene_that_does_not_exist",
         [](OmbrixRequest& c, H&) { return refused(c.add_model("models/cobble/cobble.model", "scene-none")); },
         typeid(InvalidSceneId), with_detail<InvalidSceneId>("scene-none")},
        {"item_into_a_scene_that_does_not_exist",
         [](OmbrixRequest& c, H&) { return refused(c.add_item("scene-none", "items/star.png")); }, typeid(InvalidSceneId),
         with_detail<InvalidSceneId>("scene-none")},
        {"item_path_not_registered", [](OmbrixRequest& c, H&) { return refused(c.add_item("scene-main", "items/none.png")); },
         typeid(InvalidItemPath), with_detail<InvalidItemPath>("items/none.png")},
        {"removing_a_model_id_as_an_item", [](OmbrixRequest& c, H&) { return refused(c.remove_item("model-aster")); },
         typeid(InvalidItemId), with_detail<InvalidItemId>("model-aster")},
        {"moving_an_item_that_is_not_shown", [](OmbrixRequest& c, H&) { return refused(c.move_item("item-none")); },
         typeid(InvalidItemId), with_detail<InvalidItemId>("item-none")},
        {"removing_an_item_id_as_a_model", [](OmbrixRequest& c, H&) { return refused(c.remove_model("item-mascot")); },
         typeid(InvalidModelId), with_detail<InvalidModelId>("item-mascot")},
        {"drawables_of_a_model_that_is_not_shown", [](OmbrixRequest& c, H&) { return refused(c.get_drawables("model-none")); },
         typeid(InvalidModelId), with_detail<InvalidModelId>("model-none")},
        {"expression_of_another_model",
         [](OmbrixRequest& c, H&) {
             return refused(c.stop_expression("model-aster", "models/brio/expressions/wink.expression"));
         },
         typeid(InvalidExpressionPath), with_detail<InvalidExpressionPath>("models/brio/expressions/wink.expression")},
        {"starting_an_expression_of_another_model",
         [](OmbrixRequest& c, H&) {
             return refused(c.start_expression("model-aster", "models/brio/expressions/wink.expression"));
         },
         typeid(InvalidExpressionPath), with_detail<InvalidExpressionPath>("models/brio/expressions/wink.expression")},
        {"expressions_of_a_model_that_is_not_shown",
         [](OmbrixRequest& c, H&) { return refused(c.stop_all_expressions("model-none")); }, typeid(InvalidModelId),
         with_detail<InvalidModelId>("model-none")},
        {"colour_of_a_model_that_is_not_shown",
         [](OmbrixRequest& c, H&) { return refused(c.set_model_color("model-none", boost::json::object{{"R", 1.0}})); },
         typeid(InvalidModelId), with_detail<InvalidModelId>("model-none")},
        {"colour_that_is_not_an_object",
         [](OmbrixRequest& c, H&) { return refused(c.set_model_color("model-aster", "red")); },
         typeid(InvalidInvalidData), std::string(InvalidInvalidData::default_message)},
        {"moving_a_model_that_is_not_shown",
         [](OmbrixRequest& c, H&) { return refused(c.move_model("model-none", {.position_x = 0.1})); },
         typeid(InvalidModelId), with_detail<InvalidModelId>("model-none")},
        {"pose_of_a_model_that_is_not_shown", [](OmbrixRequest& c, H&) { return refused(c.reset_pose("model-none")); },
         typeid(InvalidModelId), with_detail<InvalidModelId>("model-none")},
        {"changing_a_model_that_is_not_shown",
         [](OmbrixRequest& c, H&) { return refused(c.change_model("model-none", "models/cobble/cobble.model")); },
         typeid(InvalidModelId), with_detail<InvalidModelId>("model-none")},
        {"adding_a_model_path_as_an_item",
         [](OmbrixRequest& c, H&) { return refused(c.add_item("scene-main", "models/aster/aster.model")); },
         typeid(InvalidItemPath), with_detail<InvalidItemPath>("models/aster/aster.model")},
        {"colour_of_a_drawable_the_model_does_not_have",
         [](OmbrixRequest& c, H&) { return refused(c.set_drawables_color("model-aster", std::vector<std::string>{"EyeLeft", "Lens"})); },
         typeid(InvalidInvalidData), std::string(InvalidInvalidData::default_message)},
        {"parameter_the_model_does_not_have",
         [](OmbrixRequest& c, H&) { return refused(c.set_morvel_parameter_value("model-aster", "BodySway", 1.0)); },
         typeid(InvalidInvalidData), std::string(InvalidInvalidData::default_message)},
        {"scale_of_zero",
         [](OmbrixRequest& c, H&) { return refused(c.move_model("model-aster", {.absolute = true, .scale = 0.0})); },
         typeid(InvalidInvalidData), std::string(InvalidInvalidData::default_message)},
    };
    return cases;
}

class SceneRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SceneRefusal, RaisesTheKindWithItsDetailAndChangesNothing) {
    const RefusalCase& row = GetParam();
    HostAndClient setup;
    const auto scene_before = setup.run(setup.client.get_scenes());
    try {
        setup.run(row.call(setup.client, setup.host));
        FAIL() << "the host accepted the request";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::type_index(typeid(error)), row.kind) << error.what();
        EXPECT_EQ(error.what(), row.message);
    }
    EXPECT_EQ(setup.run(setup.client.get_scenes()), scene_before);
    EXPECT_EQ(setup.host.current_model_id(), "model-aster");
    EXPECT_TRUE(setup.host.started_motions().empty());
}

INSTANTIATE_TEST_SUITE_P(SimHost, SceneRefusal, ::testing::ValuesIn(refusal_cases()),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

}  // namespace
