// Buttons that drive the model, in the running frame loop on a virtual pad against the
// simulated host: each action on and off, each `when`, a chord over the face buttons, long
// against short presses, the cool-down, what is released on unplugging and on a settings
// change, refusals kept as the binding's own, and what the log and the window show.

#include "frame_loop_fixture.hpp"
#include "bindings/binding_check.hpp"
#include "ombrixapi/json_text.hpp"
#include "settings/settings_file.hpp"

#include <boost/json/parse.hpp>

#include <fstream>

namespace {

using namespace std::chrono_literals;
using simhost::Script;
using testsupport::VirtualJoystick;
using vorivaver::BindingAction;
using vorivaver::BindingModels;
using vorivaver::BindingSettings;
using vorivaver::BindingStatus;
using vorivaver::BindingWhen;

// Buttons 4 to 15 start no face-button motion.
const testsupport::PadLayout PS4{.name = "PS4 Controller", .axes = 6, .buttons = 16};
// The pad's index for the button that bindings and motions call RButtonTop. Aster has a motion of
// that name, so this button, unlike Button 4 and up, also starts a motion without any binding.
constexpr int RBUTTON_TOP = 3;
// The index of L1Button on the same pad, which the chord test holds down as its shift.
constexpr int L1_BUTTON = 9;

// The two models are set up to tell targets apart. Both list Smile and Dance under paths of their
// own, so one name must turn into two different requests. Wink is Brio's alone and RButtonTop is
// Aster's alone. The current model is Brio, the second in the scene, so taking the first model for
// the current one would show.
boost::json::value scene() {
    return boost::json::parse(R"({
      "RegisteredModels": [
        {"ModelPath": "aster.model", "Name": "Aster",
         "Motions": [{"Name": "RButtonTop", "MotionPath": "aster/wave.motion"},
                     {"Name": "Dance", "MotionPath": "aster/dance.motion"}],
         "Expressions": [{"Name": "Smile", "ExpressionPath": "aster/smile.expression"}]},
        {"ModelPath": "brio.model", "Name": "Brio",
         "Motions": [{"Name": "Dance", "MotionPath": "brio/dance.motion"}],
         "Expressions": [{"Name": "Smile", "ExpressionPath": "brio/smile.expression"},
                         {"Name": "Wink", "ExpressionPath": "brio/wink.expression"}]}
      ],
      "RegisteredItems": [{"ItemPath": "star.png", "Name": "Star", "ItemType": "Image"}],
      "Scenes": [{"SceneId": "scene-main", "Models": [{"ModelId": "m-aster", "ModelPath": "aster.model"},
                                                      {"ModelId": "m-brio", "ModelPath": "brio.model"}]}],
      "CurrentSceneId": "scene-main",
      "CurrentModelId": "m-brio"
    })");
}

// The cool-down is set to zero so that presses in quick succession all count; the cool-down test
// sets its own. What the action needs, such as an expression or an item, is left for the caller to
// fill in.
BindingSettings binding(std::string input, BindingWhen when, BindingAction action) {
    return {.input = std::move(input), .when = when, .action = action, .cooldown = 0.0};
}

BindingSettings smile(std::string input, BindingWhen when) {
    BindingSettings settings = binding(std::move(input), when, BindingAction::expression);
    settings.expression = "Smile";
    return settings;
}

// A test calls start(), moves buttons with set() and reads the requests back with sent_when().
// Setting `before` to the number of requests received begins a new section, as the counts and
// lists are taken from there.
class BindingsInTheLoop : public testsupport::FrameLoopFixture {
protected:
    // Options and bindings go in before the loop has connected, so they are in force from the
    // first press. The function returns void because the ASSERT macros need that.
    void start(std::vector<BindingSettings> bindings, vorivaver::BindingOptions options = {}) {
        start_host(simhost::HostOptions{.fixture = scene()});
        start_loop();
        loop->bindings().set_options(options);
        loop->bindings().replace(std::move(bindings));
        ASSERT_TRUE(run_until_bridging());
        // A binding holds names such as Smile, while requests carry paths and model ids. A press
        // made before those have been looked up could not be checked against the expected paths.
        ASSERT_TRUE(run_until([&] { return !loop->bindings().discovery_owed(); }));
        // Taken after the lookups, so that their requests do not count as something a binding
        // sent.
        before = host->received().size();
    }

    /// Every request after `before` but the change lists, as "Method {Data}".
    std::vector<std::string> sent() const {
        std::vector<std::string> texts;
        for (std::size_t i = before; i < host->received().size(); ++i) {
            const auto& request = host->received()[i];
            // How many change lists there are depends on the frames and buttons, not on the
            // bindings, so they would spoil the exact comparisons.
            if (request.method == "SetLiveParameterValues") continue;
            // Writing the parsed Data out again gives one fixed spacing to compare with, and
            // leaves out the rest of the request.
            const auto data = boost::json::parse(request.text).as_object().at("Data");
            texts.push_back(request.method + " " + ombrixapi::to_json_text(data));
        }
        return texts;
    }

    /// Runs until `sent()` holds `count` requests, then two more frames, so that nothing
    /// more is in flight; returns them.
    std::vector<std::string> sent_when(std::size_t count) {
        // `count` is the total since `before`, not the number still to come: two starts and then
        // two stops are awaited with 2 and then 4. The check is an EXPECT because an ASSERT cannot
        // be used in a function that returns a value, so after a timeout the caller gets what
        // there is.
        EXPECT_TRUE(run_until([&] { return sent().size() >= count; })) << "only " << sent().size() << " sent";
        run_frames(2);
        return sent();
    }

    /// Sets button `index` and runs until its change list reached the host.
    void set(int index, std::uint8_t value) {
        // The value must differ from the button's present one, since this waits for one more
        // change list than there was. The wait also keeps a press and the release after it apart;
        // set in the same frame, the loop could miss both.
        const std::size_t lists = count("SetLiveParameterValues");
        pad->set_button(index, value);
        ASSERT_TRUE(run_until([&] { return count("SetLiveParameterValues") > lists; }));
        run_frames(2);
    }

    /// When the host received the change list that set "Button {index}" to `value`, last.
    std::chrono::steady_clock::time_point list_at(int index, int value) const {
        // The whole record is searched for, closing quote of the name included, so "Button 1" does
        // not match "Button 10".
        const std::string record = "{\"Id\": \"Button " + std::to_string(index) + "\", \"Value\": " + std::to_string(value) + "}";
        // Later matches overwrite earlier ones, so the release is found and not the 0 in the first
        // whole state. With no match the result is the clock's zero time.
        std::chrono::steady_clock::time_point at{};
        for (const auto& request : host->received())
            if (request.method == "SetLiveParameterValues" && request.text.find(record) != std::string::npos)
                at = request.received_at;
        return at;
    }

    // The index counts from 0 while the log and the screen count from 1: status(0) belongs to
    // "Binding 1".
    const BindingStatus& status(std::size_t index) const { return loop->bindings().statuses().bindings.at(index); }

    // The key event goes through SDL's queue with the test window's id, as a real key would, and
    // takes effect when the loop next reads its events.
    void press_p() {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.windowID = SDL_GetWindowID(window.window());
        key.key.keysym.sym = SDLK_p;
        key.key.keysym.scancode = SDL_SCANCODE_P;
        SDL_PushEvent(&key);
    }

    // Attached before the loop starts, so it is there at the first search. It is optional so that
    // a test can unplug it in mid-run with reset().
    std::optional<VirtualJoystick> pad{std::in_place, PS4};
    // The index in the host's received requests at which sent() begins. Tests move it forward to
    // leave earlier requests out.
    std::size_t before = 0;
};

// Expected texts in the form sent() gives. Where both models are addressed, Aster comes first, as
// in the scene.
const std::string START_ASTER_SMILE = R"(StartExpression {"ModelId": "m-aster", "ExpressionPath": "aster/smile.expression"})";
const std::string START_BRIO_SMILE = R"(StartExpression {"ModelId": "m-brio", "ExpressionPath": "brio/smile.expression"})";
const std::string STOP_ASTER_SMILE = R"(StopExpression {"ModelId": "m-aster", "ExpressionPath": "aster/smile.expression"})";
const std::string STOP_BRIO_SMILE = R"(StopExpression {"ModelId": "m-brio", "ExpressionPath": "brio/smile.expression"})";
const std::string CURRENT_MODEL = R"(GetCurrentModelId {})";

// One action: the binding on Button 4, what its first press sends, and what the release
// (hold) or the second press (toggle, an item's press) sends.
struct ActionCase {
    std::string name;
    BindingSettings settings;
    // The requests in the order they are sent, lookups such as GetCurrentModelId included.
    std::vector<std::string> on;
    // Empty where the action has nothing to undo. A second press then sends `on` again.
    std::vector<std::string> off;
};

// GoogleTest finds this by the argument's type and names the case in its messages in place of
// dumping the struct's bytes.
void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.name; }

std::vector<ActionCase> action_cases() {
    // Both models have a motion called Dance, each with its own path. Stopping needs the model's
    // id alone.
    BindingSettings dance = binding("Button 4", BindingWhen::toggle, BindingAction::motion);
    dance.motion = "Dance";
    // An item is shown and hidden by alternate presses although `when` is press. RemoveItem must
    // carry the id of the item that was added, here item-1, so the binding has to remember it
    // between the presses.
    BindingSettings star = binding("Button 4", BindingWhen::press, BindingAction::item);
    star.item = "Star";
    // With one of the two colours given, the other is sent as null, and the release sends null for
    // both. The current model is asked for at the press alone; the release goes to the model that
    // was coloured, without asking again.
    BindingSettings tint = binding("Button 4", BindingWhen::hold, BindingAction::color);
    tint.multiply = boost::json::parse(R"({"r": 255, "g": 128, "b": 128, "a": 255})");
    tint.models = BindingModels::current;
    // The move is relative, so the release sends its inverse: the offset 0.5 becomes -0.5, and the
    // scale 2.0 becomes 1 / 2.0 = 0.5. Fields left unset travel as null both ways.
    BindingSettings nudge = binding("Button 4", BindingWhen::hold, BindingAction::move);
    nudge.x = 0.5;
    nudge.scale = 2.0;
    // The path names the model to change to, Aster's. The model replaced is the current one,
    // m-brio, which is why its id is asked for first.
    BindingSettings brio = binding("Button 4", BindingWhen::press, BindingAction::model);
    brio.model = "aster.model";
    return {
        {"ExpressionHeld", smile("Button 4", BindingWhen::hold), {START_ASTER_SMILE, START_BRIO_SMILE},
         {STOP_ASTER_SMILE, STOP_BRIO_SMILE}},
        {"StopExpressionsPressed", binding("Button 4", BindingWhen::press, BindingAction::stop_expressions),
         {R"(StopAllExpressions {"ModelId": "m-aster"})", R"(StopAllExpressions {"ModelId": "m-brio"})"}, {}},
        {"MotionToggled", dance,
         {R"(StartMotion {"ModelId": "m-aster", "MotionPath": "aster/dance.motion"})",
          R"(StartMotion {"ModelId": "m-brio", "MotionPath": "brio/dance.motion"})"},
         {R"(StopMotion {"ModelId": "m-aster"})", R"(StopMotion {"ModelId": "m-brio"})"}},
        {"StopMotionPressed", binding("Button 4", BindingWhen::press, BindingAction::stop_motion),
         {R"(StopMotion {"ModelId": "m-aster"})", R"(StopMotion {"ModelId": "m-brio"})"}, {}},
        {"ItemShownAndHiddenByPresses", star,
         {R"(GetCurrentSceneId {})", R"(AddItem {"SceneId": "scene-main", "ItemPath": "star.png"})"},
         {R"(RemoveItem {"ItemId": "item-1"})"}},
        {"ColorHeldOnTheCurrentModel", tint,
         {CURRENT_MODEL, R"(SetModelColor {"ModelId": "m-brio", "MultiplyColor": {"r": 255, "g": 128, "b": 128, "a": 255}, "ScreenColor": null})"},
         {R"(SetModelColor {"ModelId": "m-brio", "MultiplyColor": null, "ScreenColor": null})"}},
        {"MoveHeld", nudge,
         {R"(MoveModel {"ModelId": "m-aster", "Absolute": false, "PositionX": 0.5, "PositionY": null, "Scale": 2.0, "Rotation": null, "Delay": null, "InterpolationType": null})",
          R"(MoveModel {"ModelId": "m-brio", "Absolute": false, "PositionX": 0.5, "PositionY": null, "Scale": 2.0, "Rotation": null, "Delay": null, "InterpolationType": null})"},
         {R"(MoveModel {"ModelId": "m-aster", "Absolute": false, "PositionX": -0.5, "PositionY": null, "Scale": 0.5, "Rotation": null, "Delay": null, "InterpolationType": null})",
          R"(MoveModel {"ModelId": "m-brio", "Absolute": false, "PositionX": -0.5, "PositionY": null, "Scale": 0.5, "Rotation": null, "Delay": null, "InterpolationType": null})"}},
        {"ResetPosePressed", binding("Button 4", BindingWhen::press, BindingAction::reset_pose),
         {R"(ResetPose {"ModelId": "m-aster"})", R"(ResetPose {"ModelId": "m-brio"})"}, {}},
        {"ModelChangedByAPress", brio,
         {CURRENT_MODEL, R"(ChangeModel {"ModelId": "m-brio", "ModelPath": "aster.model"})"}, {}},
    };
}

class EachAction : public BindingsInTheLoop, public testing::WithParamInterface<ActionCase> {};

// Presses Button 4 and compares the whole list of requests, then releases it and, unless the
// binding is a hold, presses it again. `before` stays where start() put it, so the second
// comparison covers both halves and would show a request sent twice or out of order.
TEST_P(EachAction, SendsItsOnAtThePressAndItsOffAfter) {
    const ActionCase& c = GetParam();
    start({c.settings});
    set(4, 1);
    if (c.settings.action == BindingAction::model) {
        // The model shown in Brio's place has a new id: the names are looked up again.
        ASSERT_TRUE(run_until([&] {
            // sent() returns a new vector at each call, so one copy is kept for both ends of the
            // search.
            const auto all = sent();
            return std::find(all.begin(), all.end(), "GetModels {}") != all.end() && !loop->bindings().discovery_owed();
        }));
        const auto all = sent();
        // The new lookup may go on with more requests after GetModels, so the first three alone
        // are compared.
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 3),
                  (std::vector<std::string>{c.on[0], c.on[1], "GetModels {}"}));
        return;
    }
    EXPECT_EQ(sent_when(c.on.size()), c.on);
    // For a hold the release is the off. For press and toggle the release should send nothing, and
    // what follows comes from the second press.
    const bool second_press = c.settings.when != BindingWhen::hold;
    set(4, 0);
    if (second_press) set(4, 1);
    std::vector<std::string> expected = c.on;
    expected.insert(expected.end(), c.off.begin(), c.off.end());
    // StopMotionPressed has no off, so its two presses give 2 + 2 requests, the same pair twice.
    // MotionToggled has one, so it gives its 2 starts and then its 2 stops.
    if (c.off.empty() && second_press) expected.insert(expected.end(), c.on.begin(), c.on.end());
    EXPECT_EQ(sent_when(expected.size()), expected);
    // What follows the colon differs from action to action, so the binding's name is all that is
    // checked here.
    EXPECT_TRUE(log.contains_prefix("Binding 1 (Button 4, " + std::string(vorivaver::when_word(c.settings.when)) + "): "));
}

// GoogleTest takes letters, digits and underscores alone in a case's name, and no name twice, so
// the names above must keep to that.
INSTANTIATE_TEST_SUITE_P(Bindings, EachAction, testing::ValuesIn(action_cases()),
                         [](const auto& info) { return info.param.name; });

// One button for each kind of binding, tried one after another in a single run, with `before`
// moved between the sections. Binding numbers follow the list given to start(), not the buttons:
// Button 8 is Binding 4 and Button 7 is Binding 5.
TEST_F(BindingsInTheLoop, EachWhenActsAtItsMomentAndLogsEachAction) {
    // A press with a duration: on at the press, and off by itself 0.2 s later, whatever the button
    // does meanwhile.
    BindingSettings timed = smile("Button 7", BindingWhen::press);
    timed.seconds = 0.2;
    start({smile("Button 4", BindingWhen::press), smile("Button 5", BindingWhen::hold),
           smile("Button 6", BindingWhen::toggle), smile("Button 8", BindingWhen::long_press), timed},
          {.long_press = 0.15});

    set(4, 1);
    set(4, 0);
    // Button 4 is already up again here, so a stop sent at its release would appear as a third
    // request.
    EXPECT_EQ(sent_when(2), (std::vector<std::string>{START_ASTER_SMILE, START_BRIO_SMILE})) << "press: on alone";
    EXPECT_TRUE(log.contains("Binding 1 (Button 4, press): expression Smile on 2 models"));

    before = host->received().size();
    set(5, 1);
    EXPECT_EQ(sent_when(2).size(), 2u);
    EXPECT_EQ(status(1).state, BindingStatus::State::on);
    set(5, 0);
    EXPECT_EQ(sent_when(4), (std::vector<std::string>{START_ASTER_SMILE, START_BRIO_SMILE, STOP_ASTER_SMILE,
                                                      STOP_BRIO_SMILE})) << "hold: off at the release";
    EXPECT_TRUE(log.contains("Binding 2 (Button 5, hold): expression Smile stopped on 2 models"));

    before = host->received().size();
    set(6, 1);
    set(6, 0);
    EXPECT_EQ(sent_when(2).size(), 2u) << "toggle: on at the first press, nothing at its release";
    set(6, 1);
    EXPECT_EQ(sent_when(4).back(), STOP_BRIO_SMILE) << "toggle: off at the next press";

    before = host->received().size();
    set(8, 1);
    // The button is still down: the action comes once 0.15 s have passed, not at the release.
    EXPECT_EQ(sent_when(2), (std::vector<std::string>{START_ASTER_SMILE, START_BRIO_SMILE})) << "long: once held";
    set(8, 0);
    EXPECT_EQ(sent().size(), 2u);

    before = host->received().size();
    set(7, 1);
    set(7, 0);
    // The button may be up long before the stops are due, so the wait for four requests is what
    // gives the 0.2 s time to run out.
    EXPECT_EQ(sent_when(4), (std::vector<std::string>{START_ASTER_SMILE, START_BRIO_SMILE, STOP_ASTER_SMILE,
                                                      STOP_BRIO_SMILE})) << "seconds: stopped after its time";
}

// The same face button is pressed without and then with L1Button held. The lists are compared
// whole, so the chord acting without its shift, or the motion starting beside the chord, would
// show as a request too many.
TEST_F(BindingsInTheLoop, AChordTakesTheFaceButtonsPressAndOnlyThatPress) {
    BindingSettings shifted = smile("RButtonTop", BindingWhen::hold);
    shifted.with = "L1Button";
    start({shifted});
    // Aster alone lists a motion called RButtonTop, so one request is expected and none for Brio.
    const std::string wave = R"(StartMotion {"ModelId": "m-aster", "MotionPath": "aster/wave.motion"})";

    set(RBUTTON_TOP, 1);
    set(RBUTTON_TOP, 0);
    EXPECT_EQ(sent_when(1), std::vector<std::string>{wave}) << "without the shift, the face button's motion";

    before = host->received().size();
    set(L1_BUTTON, 1);
    set(RBUTTON_TOP, 1);
    EXPECT_EQ(sent_when(2), (std::vector<std::string>{START_ASTER_SMILE, START_BRIO_SMILE}))
        << "with the shift, the chord in the motion's place";
    set(L1_BUTTON, 0);
    set(RBUTTON_TOP, 0);
    // The shift is let go first and the face button after it. The check comes after both, so it
    // does not settle which release ended the hold, but it does show that the expression is
    // stopped once and no motion starts late.
    EXPECT_EQ(sent_when(4), (std::vector<std::string>{START_ASTER_SMILE, START_BRIO_SMILE, STOP_ASTER_SMILE,
                                                      STOP_BRIO_SMILE}));
    EXPECT_TRUE(log.contains("Binding 1 (L1Button+RButtonTop, hold): expression Smile on 2 models"));
}

TEST_F(BindingsInTheLoop, AShortPressActsAtItsReleaseAndALongOneActsAsLong) {
    // Wink is listed by Brio alone, so the long press sends one request where the short one sends
    // two. That tells the two apart by count as well as by name.
    BindingSettings wink = binding("Button 4", BindingWhen::long_press, BindingAction::expression);
    wink.expression = "Wink";
    // With a press and a long press on one button, the press cannot act at once: until the release
    // or the end of the 3 seconds it is not known which of them is meant. The limit is set high so
    // that set(4, 1) and set(4, 0) normally make a short press.
    start({smile("Button 4", BindingWhen::press), wink}, {.long_press = 3.0});
    const std::string start_wink = R"(StartExpression {"ModelId": "m-brio", "ExpressionPath": "brio/wink.expression"})";

    set(4, 1);
    set(4, 0);
    // However busy the machine, what acted follows from how long the press lasted.
    const bool short_press = list_at(4, 0) - list_at(4, 1) < 3s;
    const std::vector<std::string> expected =
        short_press ? std::vector<std::string>{START_ASTER_SMILE, START_BRIO_SMILE} : std::vector<std::string>{start_wink};
    EXPECT_EQ(sent_when(expected.size()), expected);
    if (short_press) {
        const auto& received = host->received();
        // The search begins at `before` and finds the first start, the one for Aster.
        const auto started = std::find_if(received.begin() + static_cast<std::ptrdiff_t>(before), received.end(),
                                          [](const auto& request) { return request.method == "StartExpression"; });
        // Both times are the host's own, so they can be compared: the start must not arrive ahead
        // of the change list that reported the release.
        EXPECT_GE(started->received_at, list_at(4, 0)) << "the press waited for its release";
    }

    before = host->received().size();
    set(4, 1);
    // No release is made here. The wait lasts until the 3 seconds are over, and the long press
    // acts with the button still down.
    EXPECT_EQ(sent_when(1), std::vector<std::string>{start_wink}) << "held long enough, and still held";
    set(4, 0);
    EXPECT_EQ(sent(), std::vector<std::string>{start_wink}) << "nothing at the long press's release";
}

// Five presses without the cool-down would send ten requests, two models each time. With it the
// first press alone gets through, giving two.
TEST_F(BindingsInTheLoop, MashingABindingInItsCooldownSendsOnce) {
    BindingSettings calm = smile("Button 4", BindingWhen::press);
    calm.cooldown = 10.0;
    start({calm});
    for (int press = 0; press < 5; ++press) {
        set(4, 1);
        set(4, 0);
    }
    // The first request after `before` is the first press's change list and the last belongs to
    // the final press or release. If they are 10 s or more apart, a later press may rightly have
    // acted, and the count below would prove nothing.
    if (host->received().back().received_at - host->received()[before].received_at >= 10s)
        GTEST_SKIP() << "the presses took longer than the cool-down";
    EXPECT_EQ(sent_when(2), (std::vector<std::string>{START_ASTER_SMILE, START_BRIO_SMILE}));
}

TEST_F(BindingsInTheLoop, UnpluggingReleasesWhatHoldAndToggleHaveOn) {
    BindingSettings dance = binding("Button 5", BindingWhen::toggle, BindingAction::motion);
    dance.motion = "Dance";
    start({smile("Button 4", BindingWhen::hold), dance, smile("Button 6", BindingWhen::press)});
    set(4, 1);
    set(5, 1);
    set(6, 1);
    // Three bindings times two models.
    ASSERT_EQ(sent_when(6).size(), 6u);
    before = host->received().size();
    // Destroying the virtual joystick unplugs it with all three buttons still down, so no release
    // comes from the buttons themselves.
    pad.reset();
    // The stops follow the order of the bindings. Button 6's press started Smile as well, but
    // there is no second pair of stops for it.
    EXPECT_EQ(sent_when(4), (std::vector<std::string>{STOP_ASTER_SMILE, STOP_BRIO_SMILE,
                                                      R"(StopMotion {"ModelId": "m-aster"})",
                                                      R"(StopMotion {"ModelId": "m-brio"})"}))
        << "a press leaves nothing to release";
    EXPECT_EQ(status(0).state, BindingStatus::State::off);
}

TEST_F(BindingsInTheLoop, ASettingsChangeReleasesWhatAnAlteredOrRemovedBindingHasOn) {
    start({smile("Button 4", BindingWhen::hold), smile("Button 5", BindingWhen::toggle),
           smile("Button 6", BindingWhen::hold)});
    set(4, 1);
    set(5, 1);
    set(6, 1);
    ASSERT_EQ(sent_when(6).size(), 6u);
    before = host->received().size();

    // Button 5's binding stays (moved to the front), Button 6's is altered, Button 4's removed.
    BindingSettings altered = smile("Button 6", BindingWhen::hold);
    // The input, `when` and expression stay the same; a different choice of models is enough to
    // make it another binding.
    altered.models = BindingModels::current;
    // A binding is known again by its contents, not its place: the toggle moves from second to
    // first and keeps its state.
    loop->bindings().replace({smile("Button 5", BindingWhen::toggle), altered});
    const auto released = sent_when(4);
    // Two bindings had Smile on, so the same pair of stops is expected twice. The first four
    // requests alone are compared, which leaves open what the altered hold sends while its button
    // is still down.
    EXPECT_EQ(std::vector<std::string>(released.begin(), released.begin() + 4),
              (std::vector<std::string>{STOP_ASTER_SMILE, STOP_BRIO_SMILE, STOP_ASTER_SMILE, STOP_BRIO_SMILE}));
    EXPECT_EQ(status(0).state, BindingStatus::State::on) << "the kept toggle is still on";
    // The number follows the new place: this was Binding 2 before the change.
    EXPECT_EQ(status(0).name, "Binding 1 (Button 5, toggle)");

    before = host->received().size();
    set(5, 0);
    set(5, 1);
    // The toggle was on before the change, so its next press must be the off. Had the state been
    // lost, starts would come here.
    EXPECT_EQ(sent_when(2), (std::vector<std::string>{STOP_ASTER_SMILE, STOP_BRIO_SMILE})) << "and turns off as before";
}

TEST_F(BindingsInTheLoop, AnErrorReplyIsTheBindingsOwnAndTheConnectionIsKept) {
    start({smile("Button 4", BindingWhen::toggle)});
    // The address is kept to compare later: a different client would mean that the refusal had
    // closed the connection.
    const auto* client = loop->host().client().get();
    // Both models refuse the first two presses.
    for (int refusal = 0; refusal < 4; ++refusal) host->script("StartExpression", Script::error("InvalidExpressionPath"));
    set(4, 1);
    // Aster's refusal does not keep the request for Brio from being sent.
    ASSERT_EQ(sent_when(2).size(), 2u);
    EXPECT_EQ(loop->host().client().get(), client);
    EXPECT_FALSE(log.contains_prefix("Ombrix Stage API exception!"));
    // Both models refuse, and the line kept is the one with Aster's path, the first of the two.
    const std::string error = "Ombrix Stage refused StartExpression: "
                              "API Request Error - Invalid Expression Path : aster/smile.expression";
    EXPECT_TRUE(log.contains("Binding 1 (Button 4, toggle): " + error));
    EXPECT_FALSE(log.contains_prefix("Binding 1 (Button 4, toggle): expression")) << "no action was taken";
    // This matters for a toggle: were it marked on after a refusal, the next press would send a
    // stop for something that never started.
    EXPECT_EQ(status(0).state, BindingStatus::State::off) << "never on where the host said no";
    EXPECT_EQ(status(0).detail, error);

    // Refused again: the same line is not logged twice, and the press after turns it on.
    set(4, 0);
    set(4, 1);
    ASSERT_EQ(sent_when(4).size(), 4u);
    // The second press was refused with the same text, so the line still stands once in the log.
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "Binding 1 (Button 4, toggle): " + error), 1);
    before = host->received().size();
    set(4, 0);
    set(4, 1);
    // The four scripted refusals are used up by two presses on two models, so the third press is
    // the first to be accepted.
    EXPECT_EQ(sent_when(2), (std::vector<std::string>{START_ASTER_SMILE, START_BRIO_SMILE})) << "on, at last";
    EXPECT_EQ(status(0).state, BindingStatus::State::on);
    // A success clears the earlier error, so the page does not go on showing it.
    EXPECT_TRUE(status(0).detail.empty());
    EXPECT_EQ(count("InsertLiveParameters"), 1u) << "one connection throughout";
}

// A late reply is treated unlike a refusal: the client is given up and a new one connects. What
// the old client had on must be forgotten, as a stop sent by the new one would refer to something
// it never started.
TEST_F(BindingsInTheLoop, ASlowHostIsAFailedGuardedCallAndTheNextClientStartsWithEveryBindingOff) {
    start({smile("Button 4", BindingWhen::hold)});
    host->script("StartExpression", Script::delayed(2500ms));
    set(4, 1);
    ASSERT_TRUE(run_until([&] { return log.contains("Connection closed. Caught exception. "); }));
    // The second insertion of parameters marks the new client.
    ASSERT_TRUE(run_until([&] { return count("InsertLiveParameters") == 2; }));
    ASSERT_TRUE(run_until_bridging());
    EXPECT_EQ(status(0).state, BindingStatus::State::off);
    before = host->received().size();
    set(4, 0);
    // There is no request to wait for, so a few frames are run to give an unwanted stop time to
    // appear.
    run_frames(5);
    EXPECT_TRUE(sent().empty()) << "the new client was told nothing, and is sent no off";
}

// Three ways to be unable to act: an input that is not a button, a name no model has, and a
// missing field. The first two leave the binding idle and the third refuses it, yet the fourth
// binding must work as usual.
TEST_F(BindingsInTheLoop, BindingsThatCannotActSayWhyAndTheOthersApply) {
    BindingSettings frown = binding("Button 5", BindingWhen::press, BindingAction::expression);
    frown.expression = "Frown";
    start({binding("LStickX", BindingWhen::press, BindingAction::reset_pose), frown,
           binding("Button 6", BindingWhen::press, BindingAction::expression), smile("Button 4", BindingWhen::press)});
    EXPECT_TRUE(log.contains("Binding 1 (LStickX, press) idle: the controller has no 0-or-1 parameter \"LStickX\""));
    EXPECT_TRUE(log.contains("Binding 2 (Button 5, press) idle: no model lists expression \"Frown\""));
    EXPECT_TRUE(log.contains("Binding 3 (Button 6, press) refused: lacks expression"));
    EXPECT_EQ(status(1).state, BindingStatus::State::idle);
    set(5, 1);
    set(6, 1);
    set(4, 1);
    // Buttons 5 and 6 are pressed first, so anything they sent would stand ahead of these two
    // requests.
    EXPECT_EQ(sent_when(2), (std::vector<std::string>{START_ASTER_SMILE, START_BRIO_SMILE}));
}

TEST_F(BindingsInTheLoop, FaceButtonMotionsCanBeTurnedOff) {
    // No binding takes the button here. Aster does have a motion for it, so the option alone keeps
    // the press silent.
    start({}, {.face_button_motions = false});
    set(RBUTTON_TOP, 1);
    run_frames(3);
    EXPECT_TRUE(sent().empty());
}

TEST_F(BindingsInTheLoop, ThePageOfMoreValuesListsTheBindingsWithTheirStates) {
    BindingSettings frown = binding("Button 5", BindingWhen::press, BindingAction::expression);
    frown.expression = "Frown";
    start({smile("Button 4", BindingWhen::hold), frown});
    EXPECT_TRUE(screen_shows("P: 追加の値", 200, 30)) << "the pad screen names the key";
    press_p();
    set(4, 1);
    // The bindings stand in rows 20 pixels apart from y = 55, in the order given. The state is
    // drawn afresh when the button goes down.
    ASSERT_TRUE(run_until([&] { return screen_shows("Binding 1 (Button 4, hold): on", 10, 55); }));
    // The reason ends in an ellipsis because the row is too long for the page; the log has it in
    // full.
    EXPECT_TRUE(screen_shows("Binding 2 (Button 5, press): idle - no model lists expr…", 10, 75));
}


// The bindings as the settings file gives them, and a saved change taken in while running.
class BindingsFromTheFile : public BindingsInTheLoop {
protected:
    // The loop was given a pointer to `settings`. Members of this class are destroyed before the
    // base class with its loop, so the loop must be stopped here first.
    ~BindingsFromTheFile() override { stop_loop(); }

    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // when this returns. Binary mode keeps the line ends as written.
    void write(const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    /// Writes the file and runs until the loop has taken it in.
    bool change(const std::string& text) {
        // The line looked for is the same at every reading, so the search starts after the lines
        // already there. Otherwise the reading at start-up would satisfy it at once.
        const auto logged = log.lines().size();
        write(text);
        return run_until([&] {
                   return std::find(log.lines().begin() + static_cast<std::ptrdiff_t>(logged), log.lines().end(),
                                    "Settings read from " + testsupport::utf8(path)) != log.lines().end();
               }) &&
               run_frames(2);
    }

    // Must stay ahead of `settings`, which is built from it: members are initialised in the order
    // they are declared.
    const std::filesystem::path path = data_home.app_directory() / "settings.toml";
    vorivaver::SettingsFile settings{path};
};

TEST_F(BindingsFromTheFile, ActAsTheFileSaysAndASavedChangeReleasesWhatTheyHeld) {
    // Written before settings.start(), so the bindings are there from the beginning. start() is
    // not used, as it would replace them with a list of its own.
    write(R"([bindings]
face_button_motions = false

[[binding]]
input = "Button 4"
when = "hold"
action = "expression"
expression = "Smile"
models = "current"
)");
    settings.start();
    start_host(simhost::HostOptions{.fixture = scene()});
    start_loop(&settings);
    ASSERT_TRUE(run_until_bridging());
    ASSERT_TRUE(run_until([&] { return !loop->bindings().discovery_owed(); }));
    before = host->received().size();

    set(RBUTTON_TOP, 1);
    set(4, 1);
    // The face button went down first and would have put Aster's motion at the head of the list.
    EXPECT_EQ(sent_when(2), (std::vector<std::string>{CURRENT_MODEL, START_BRIO_SMILE})) << "no face-button motion";
    ASSERT_TRUE(change(R"([[binding]]
input = "Button 4"
when = "hold"
action = "expression"
expression = "Wink"
)"));
    // The count still runs from before the presses, so the two earlier requests come first and the
    // stop is at index 2. It goes to Brio alone, where the expression was started, although the
    // new binding no longer asks for the current model.
    EXPECT_EQ(sent_when(3).at(2), STOP_BRIO_SMILE) << "the altered binding's expression stopped";
    EXPECT_TRUE(log.contains("Binding 1 (Button 4, hold): expression Smile stopped on 1 model"));
}

}  // namespace
