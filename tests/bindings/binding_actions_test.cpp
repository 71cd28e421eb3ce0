// What each action's on and off send, to which targets, and what keeps a binding from
// acting: its own mistakes and the names the host does not list.

#include "bindings/binding_actions.hpp"
#include "bindings/binding_check.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace vorivaver;

// The host that each resolve() in these tests looks names up in. The expected texts in
// action_cases() are written against its ids, paths and order: m-aster comes before m-brio, and
// item-mascot after both. Renaming, reordering or adding an entry changes what those cases must
// expect, and listing a "Frown", "Dance", "Hat" or "Cobble" would break the test of idle bindings.
HostCatalogue catalogue() {
    HostCatalogue listed;
    listed.models = {"m-aster", "m-brio"};
    // Wave is listed by m-aster and item-mascot but not by m-brio, so a motion has to be matched
    // owner by owner. The `true` marks item-mascot as an item: it is not in `models`, gets a
    // StopMotion but no StopAllExpressions, and is passed over by a binding for the current model.
    listed.motion_owners = {{"m-aster", false, {{"Wave", "aster/wave.motion"}}},
                            {"m-brio", false, {{"Spin", "brio/spin.motion"}}},
                            {"item-mascot", true, {{"Wave", "mascot/wave.motion"}}}};
    // Both models have a Smile under a path of their own, so each request must carry the path of
    // the model it goes to. Wink is on m-brio alone, which lets its path pick out one model.
    listed.expressions = {{"m-aster", {{"Smile", "aster/smile.expression"}}},
                          {"m-brio", {{"Smile", "brio/smile.expression"}, {"Wink", "brio/wink.expression"}}}};
    listed.registered_items = {{"Star", "items/star.png"}};
    listed.registered_models = {{"Brio", "models/brio.model"}};
    return listed;
}

// The least a binding needs: members not named here keep their defaults, and `when` then counts as
// a press. That is complete for reset_pose, while expression, motion, item, model, color and move
// still lack what they act with, which the test of mistakes relies on.
BindingSettings binding(BindingAction action) { return {.input = "PadA", .action = action}; }

// A request as "Method id path".
std::vector<std::string> described(const std::vector<PlannedRequest>& planned) {
    std::vector<std::string> texts;
    for (const auto& each : planned) {
        std::string text(wire_method(each.request.method));
        // Empty parts are left out, so the off of an item whose target has no "ItemId" reads just
        // "RemoveItem". Colours and placements are not in the text at all: ColorOnEveryModel
        // expects the same words for on and off, and separate tests below compare those members.
        if (!each.request.id.empty()) text += " " + each.request.id;
        if (!each.request.path.empty()) text += " " + each.request.path;
        texts.push_back(text);
    }
    return texts;
}

// The targets in request order, as if the host had accepted each request. off_requests() takes
// this list and neither a catalogue nor a context, so an off depends on what the on reached, not
// on which model is current by then.
std::vector<Target> targets_of(const std::vector<PlannedRequest>& planned) {
    std::vector<Target> targets;
    for (const auto& each : planned) targets.push_back(each.target);
    return targets;
}

struct ActionCase {
    std::string name;
    BindingSettings settings;
    PressContext context;
    std::vector<std::string> on;
    // Empty for actions with nothing to undo, such as reset_pose, and where the on sent nothing.
    std::vector<std::string> off;  // of what the on reached
};

const PressContext AT_ASTER{.current_model = "m-aster", .current_scene = "scene-main"};

std::vector<ActionCase> action_cases() {
    BindingSettings smile = binding(BindingAction::expression);
    smile.expression = "Smile";
    BindingSettings current_smile = smile;
    current_smile.models = BindingModels::current;
    BindingSettings wink_by_path = binding(BindingAction::expression);
    // The path stands in the same member as a name would. Only m-brio lists it, so one request is
    // expected although the binding is not limited to the current model.
    wink_by_path.expression = "brio/wink.expression";
    BindingSettings wave = binding(BindingAction::motion);
    wave.motion = "Wave";
    BindingSettings current_wave = wave;
    current_wave.models = BindingModels::current;
    BindingSettings star = binding(BindingAction::item);
    star.item = "Star";
    BindingSettings brio = binding(BindingAction::model);
    brio.model = "Brio";
    BindingSettings tint = binding(BindingAction::color);
    tint.multiply = boost::json::parse(R"({"r": 255, "g": 0, "b": 0, "a": 255})");
    BindingSettings current_pose = binding(BindingAction::reset_pose);
    current_pose.models = BindingModels::current;
    // A row with {} as its context has no current model or scene. Rows that go to all fitting
    // models don't need one, but the last row does: its name resolves, so it is not idle, yet no
    // request comes of it. The same binding with AT_ASTER sends one request, to m-aster, although
    // m-brio lists Smile too.
    return {
        {"ExpressionOnEveryModelThatListsIt", smile, {},
         {"StartExpression m-aster aster/smile.expression", "StartExpression m-brio brio/smile.expression"},
         {"StopExpression m-aster aster/smile.expression", "StopExpression m-brio brio/smile.expression"}},
        {"ExpressionOnTheCurrentModelOnly", current_smile, AT_ASTER,
         {"StartExpression m-aster aster/smile.expression"}, {"StopExpression m-aster aster/smile.expression"}},
        {"ExpressionByItsPath", wink_by_path, {}, {"StartExpression m-brio brio/wink.expression"},
         {"StopExpression m-brio brio/wink.expression"}},
        {"StopExpressionsOnEveryModel", binding(BindingAction::stop_expressions), {},
         {"StopAllExpressions m-aster", "StopAllExpressions m-brio"}, {}},
        {"MotionOnTheModelsAndQuelfaItemsThatListIt", wave, {},
         {"StartMotion m-aster aster/wave.motion", "StartMotion item-mascot mascot/wave.motion"},
         {"StopMotion m-aster", "StopMotion item-mascot"}},
        {"MotionOnTheCurrentModel", current_wave, AT_ASTER, {"StartMotion m-aster aster/wave.motion"},
         {"StopMotion m-aster"}},
        {"StopMotionOnEveryModelAndItem", binding(BindingAction::stop_motion), {},
         {"StopMotion m-aster", "StopMotion m-brio", "StopMotion item-mascot"}, {}},
        {"ItemInTheCurrentScene", star, AT_ASTER, {"AddItem scene-main items/star.png"}, {"RemoveItem"}},
        {"ColorOnEveryModel", tint, {}, {"SetModelColor m-aster", "SetModelColor m-brio"},
         {"SetModelColor m-aster", "SetModelColor m-brio"}},
        {"ResetPoseOfTheCurrentModel", current_pose, AT_ASTER, {"ResetPose m-aster"}, {}},
        {"ModelChangesTheCurrentOne", brio, AT_ASTER, {"ChangeModel m-aster models/brio.model"}, {}},
        {"CurrentWithoutASelectedModelSendsNothing", current_smile, {}, {}, {}},
    };
}

// GoogleTest finds this by the argument's type, so it must stay in the namespace of ActionCase; a
// failing row is then shown by name instead of as raw bytes.
void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.name; }

class Actions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(Actions, SendWhatTheirOnAndOffSend) {
    const ActionCase& c = GetParam();
    const Resolution resolution = resolve(c.settings, catalogue());
    // The reason is dereferenced only when the check fails, which is when there is one: the macro
    // does not evaluate what is streamed into it on success.
    EXPECT_FALSE(resolution.idle) << *resolution.idle;
    const auto on = on_requests(c.settings, resolution, c.context);
    EXPECT_EQ(described(on), c.on);
    // The off reaches what the on reached (an item by the "ItemId" the host gives, not here).
    EXPECT_EQ(described(off_requests(c.settings, targets_of(on))), c.off);
}

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bindings, Actions, ::testing::ValuesIn(action_cases()),
                         [](const auto& info) { return info.param.name; });

// The table's texts don't show colours, so this compares them directly. The on sends the colour
// that was set and null for the other; the off sends null for both, including the multiply that
// was never set.
TEST(Bindings, AColorIsClearedWithBothColoursNull) {
    BindingSettings tint = binding(BindingAction::color);
    tint.screen = boost::json::parse(R"({"r": 0, "g": 0, "b": 64, "a": 255})");
    const auto on = on_requests(tint, resolve(tint, catalogue()), {});
    EXPECT_TRUE(on.front().request.multiply.is_null());
    EXPECT_EQ(on.front().request.screen, tint.screen);
    const auto off = off_requests(tint, targets_of(on));
    EXPECT_TRUE(off.front().request.multiply.is_null());
    EXPECT_TRUE(off.front().request.screen.is_null());
}

TEST(Bindings, AMoveIsRelativeAndItsOffMovesBack) {
    BindingSettings nudge = binding(BindingAction::move);
    nudge.x = 0.25;
    nudge.scale = 2.0;
    nudge.rotation = 15.0;
    nudge.seconds = 0.5;
    nudge.interpolation = "EaseInOut";
    const auto on = on_requests(nudge, resolve(nudge, catalogue()), {});
    // One request for each of the two models and none for item-mascot. It is an ASSERT because
    // front() on an empty list would be undefined behaviour.
    ASSERT_EQ(on.size(), 2u);
    const ombrixapi::Placement& there = on.front().request.placement;
    EXPECT_FALSE(there.absolute);
    EXPECT_EQ(there.position_x, 0.25);
    EXPECT_EQ(there.position_y, std::nullopt) << "a key not given is sent as null";
    EXPECT_EQ(there.scale, 2.0);
    EXPECT_EQ(there.rotation, 15.0);
    EXPECT_EQ(there.delay, 0.5);
    EXPECT_EQ(there.interpolation_type->view(), "EaseInOut");
    // Offsets are undone by their negative and the scale by its reciprocal: 0.25 - 0.25 = 0, 15 -
    // 15 = 0 and 2.0 * 0.5 = 1. The way back takes the same 0.5 seconds. These numbers are exact
    // in binary, so plain equality will do.
    const auto off = off_requests(nudge, targets_of(on));
    const ombrixapi::Placement& back = off.front().request.placement;
    EXPECT_FALSE(back.absolute);
    EXPECT_EQ(back.position_x, -0.25);
    EXPECT_EQ(back.scale, 0.5) << "the scale is a factor";
    EXPECT_EQ(back.rotation, -15.0);
    EXPECT_EQ(back.delay, 0.5);
}

TEST(Bindings, NamesNothingListsLeaveTheBindingIdleSayingWhich) {
    BindingSettings frown = binding(BindingAction::expression);
    frown.expression = "Frown";
    BindingSettings dance = binding(BindingAction::motion);
    dance.motion = "Dance";
    BindingSettings hat = binding(BindingAction::item);
    hat.item = "Hat";
    BindingSettings cobble = binding(BindingAction::model);
    cobble.model = "Cobble";
    // The path does exist in the catalogue, but only on the item. resolve() gets no context, so it
    // can tell that this binding will never act before any model is current.
    BindingSettings mascot_wave = binding(BindingAction::motion);
    mascot_wave.motion = "mascot/wave.motion";
    mascot_wave.models = BindingModels::current;
    const std::vector<std::pair<BindingSettings, std::string>> cases{
        {frown, "no model lists expression \"Frown\""},
        {dance, "nothing shown lists motion \"Dance\""},
        {hat, "the host has no registered item \"Hat\""},
        {cobble, "the host has no registered model \"Cobble\""},
        {mascot_wave, "nothing shown lists motion \"mascot/wave.motion\""},  // `current` is a model, never an item
    };
    // `idle` is empty when the names are found, and an empty optional equals no string, so a
    // binding that resolves by mistake fails here too.
    for (const auto& [settings, why] : cases) EXPECT_EQ(resolve(settings, catalogue()).idle, why);
}

TEST(Bindings, OnlyTheListsBindingsNeedAreAskedFor) {
    BindingSettings smile = binding(BindingAction::expression);
    smile.expression = "Smile";
    BindingSettings star = binding(BindingAction::item);
    star.item = "Star";
    const auto none = catalogue_needs({binding(BindingAction::reset_pose)});
    EXPECT_FALSE(none.any());
    // The needs of all bindings are joined: smile asks for the expressions and star for the
    // registered items. No binding changes a model, so that list is not requested.
    const auto both = catalogue_needs({smile, star});
    EXPECT_TRUE(both.expressions);
    EXPECT_TRUE(both.registered_items);
    EXPECT_FALSE(both.registered_models);
}

TEST(Bindings, MistakesKeepABindingFromActing) {
    BindingSettings ok = binding(BindingAction::reset_pose);
    EXPECT_EQ(binding_mistake(ok), std::nullopt);
    // Takes the settings by value, so each row changes a copy and `ok` stays valid for the next.
    const auto with = [](BindingSettings settings, auto change) {
        change(settings);
        return settings;
    };
    // Each row has one mistake. Rows about a move's limits also set x, since a move without any
    // change would be reported as moving nothing; a scale of 0.0 counts as given and is refused
    // for its value. The limits are passed narrowly: 11 seconds against 10, and 64 bytes against
    // 63.
    const std::vector<std::pair<BindingSettings, std::string>> cases{
        {with(ok, [](auto& s) { s.input.clear(); }), "lacks input"},
        {with(ok, [](auto& s) { s.action.reset(); }), "lacks action"},
        {with(ok, [](auto& s) { s.with = "PadA"; }), "has the same id as input and with"},
        {binding(BindingAction::expression), "lacks expression"},
        {binding(BindingAction::motion), "lacks motion"},
        {binding(BindingAction::item), "lacks item"},
        {binding(BindingAction::model), "lacks model"},
        {with(ok, [](auto& s) { s.when = BindingWhen::hold; }),
         "reset_pose has nothing to turn off: when must be \"press\" or \"long\""},
        {binding(BindingAction::color), "sets no colour: give multiply, screen or both"},
        {binding(BindingAction::move), "moves nothing: give x, y, scale or rotation"},
        {with(binding(BindingAction::move), [](auto& s) { s.scale = 0.0; }), "scale must be above 0"},
        {with(binding(BindingAction::move), [](auto& s) { s.x = 1.0, s.seconds = 11.0; }),
         "seconds must be from 0 to 10 for a move"},
        {with(binding(BindingAction::move), [](auto& s) { s.x = 1.0, s.interpolation = std::string(64, 'e'); }),
         "interpolation must be at most 63 bytes"},
    };
    for (const auto& [settings, why] : cases) EXPECT_EQ(binding_mistake(settings), why);
}

// The number is printed as passed in, and a chord puts the input held first before the one
// pressed. A line break inside an id comes out as a backslash and an n, so the name cannot split a
// log line.
TEST(Bindings, ABindingIsNamedByItsNumberInputsAndWhen) {
    BindingSettings chord = binding(BindingAction::reset_pose);
    chord.with = "PadLeftShoulder";
    chord.when = BindingWhen::long_press;
    EXPECT_EQ(binding_name(3, binding(BindingAction::reset_pose)), "Binding 3 (PadA, press)");
    EXPECT_EQ(binding_name(1, chord), "Binding 1 (PadLeftShoulder+PadA, long)");
    chord.input = "Pad\nA";
    EXPECT_EQ(binding_name(2, chord), "Binding 2 (PadLeftShoulder+Pad\\nA, long)") << "printable in the log";
}

// The last argument is how many targets were reached. It chooses between "1 model" and "2 models",
// but an item's line shows no number: 1 gives "added" and 0 gives "not added".
TEST(Bindings, EachActsLineSaysWhatItDid) {
    BindingSettings smile = binding(BindingAction::expression);
    smile.expression = "Smile";
    BindingSettings star = binding(BindingAction::item);
    star.item = "Star";
    EXPECT_EQ(act_text(smile, true, 2), "expression Smile on 2 models");
    EXPECT_EQ(act_text(smile, false, 1), "expression Smile stopped on 1 model");
    EXPECT_EQ(act_text(star, true, 1), "item Star added");
    EXPECT_EQ(act_text(star, true, 0), "item Star not added");
    EXPECT_EQ(act_text(binding(BindingAction::move), false, 2), "moved 2 models back");
}

}  // namespace
