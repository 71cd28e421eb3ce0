// When bindings act, by frames with their time stamps: each `when`, chords over the face
// buttons, long against short presses, the cool-down, timed and toggling presses, and what
// is released when a controller goes or is taken.

#include "bindings/binding_engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorivaver::BindingEngine;
using vorivaver::BindingWhen;
using vorivaver::FrameActs;
using vorivaver::Trigger;
using Values = std::vector<ombrixapi::LiveParameterValue>;

// The engine reports a face button by its index in this list, so the order matters: "face 2" in a
// frame's acts is RButtonBottom.
const std::vector<std::string> FACES{"RButtonTop", "RButtonRight", "RButtonBottom", "RButtonLeft"};

// A frame: its time, the values that changed, and what it should set off, as "on 0",
// "off 1" (binding 1 turned off) and "face 0" (the motions of FACES[0]).
struct Frame {
    // In seconds, counted from any start, as only differences matter. `values` holds just the
    // changes: an input not named stays as it was, so a frame with none only lets time pass.
    double at;
    std::vector<std::pair<std::string, int>> values;
    std::vector<std::string> acts;
};

struct Case {
    std::string name;
    std::vector<Trigger> triggers;
    std::vector<Frame> frames;
    double long_press = 0.5;
};

// Bindings are listed before face buttons whatever order they came in, so expected acts must be
// written that way too: {"on 0", "face 0"}.
std::vector<std::string> described(const FrameActs& acts) {
    std::vector<std::string> texts;
    for (const auto& act : acts.acts) texts.push_back((act.on ? "on " : "off ") + std::to_string(act.binding));
    for (const auto face : acts.face_buttons) texts.push_back("face " + std::to_string(face));
    return texts;
}

Values values_of(const std::vector<std::pair<std::string, int>>& pairs) {
    Values values;
    for (const auto& [id, value] : pairs) values.push_back({id, std::int64_t{value}});
    return values;
}

// The cool-down runs from the last press that acted, not from one passed over. With 0.25, a press
// at 0.0 acts, the one at 0.1 is too soon, and the one at 0.3 acts, though it is just 0.2 after
// the ignored one.
Trigger on(std::string input, BindingWhen when, double cooldown = 0.0) {
    return {.input = std::move(input), .when = when, .cooldown = cooldown};
}

// `with` must be held when `input` is pressed. The chord then owns that press until `input` is let
// go: in the table its hold stays on when L1Button is released at 0.7 and turns off with
// RButtonTop at 0.8.
Trigger chord(std::string input, std::string with, BindingWhen when) {
    return {.input = std::move(input), .with = std::move(with), .when = when};
}

constexpr auto press = BindingWhen::press;
constexpr auto hold = BindingWhen::hold;
constexpr auto toggle = BindingWhen::toggle;
// The kind of press, not Case::long_press, which is the threshold in seconds. A plain press on the
// same input has to wait for the release: let go after 0.2 it acts as short, while after 0.6 with
// a threshold of 0.5 the long one acts, even if no frame fell in between. A hold does not wait.
constexpr auto long_press = BindingWhen::long_press;

// "on 1" means the trigger at index 1 of its row. Times add up across a row, as in the timed press
// with `lasts` 1.0: on at 0.0 it would end at 1.0, but the press at 0.5 moves the end to 1.5, so
// the frame at 1.0 is empty and the one at 1.5 turns it off. When a new press falls on the very
// end, the frame gives a single "on 0" and no off.
const std::vector<Case> CASES{
    {"PressActsOnceAtEachPress",
     {on("PadA", press)},
     {{0.0, {{"PadA", 1}}, {"on 0"}}, {0.1, {}, {}}, {0.2, {{"PadA", 0}}, {}}, {0.3, {{"PadA", 1}}, {"on 0"}}}},
    {"HoldIsOnFromPressToRelease",
     {on("PadA", hold)},
     {{0.0, {{"PadA", 1}}, {"on 0"}}, {0.5, {}, {}}, {1.0, {{"PadA", 0}}, {"off 0"}}}},
    {"ToggleTurnsOnAndOffAtAlternatePresses",
     {on("PadA", toggle)},
     {{0.0, {{"PadA", 1}}, {"on 0"}},
      {0.1, {{"PadA", 0}}, {}},
      {0.5, {{"PadA", 1}}, {"off 0"}},
      {0.6, {{"PadA", 0}}, {}},
      {1.0, {{"PadA", 1}}, {"on 0"}}}},
    {"LongActsOnceWhenReached",
     {on("PadA", long_press)},
     {{0.0, {{"PadA", 1}}, {}}, {0.3, {}, {}}, {0.5, {}, {"on 0"}}, {0.9, {}, {}}, {1.0, {{"PadA", 0}}, {}}}},
    {"AShortPressOfAnInputWithALongBindingActsAtItsRelease",
     {on("PadA", press), on("PadA", long_press)},
     {{0.0, {{"PadA", 1}}, {}}, {0.2, {{"PadA", 0}}, {"on 0"}}, {1.0, {{"PadA", 1}}, {}}, {1.5, {}, {"on 1"}},
      {1.7, {{"PadA", 0}}, {}}}},
    {"ALongPressWhoseThresholdPassedBetweenFramesActsAsLong",
     {on("PadA", press), on("PadA", long_press)},
     {{0.0, {{"PadA", 1}}, {}}, {0.6, {{"PadA", 0}}, {"on 1"}}}},
    {"AHoldBesideALongBindingIsNotDeferred",
     {on("PadA", hold), on("PadA", long_press)},
     {{0.0, {{"PadA", 1}}, {"on 0"}}, {0.5, {}, {"on 1"}}, {0.6, {{"PadA", 0}}, {"off 0"}}}},
    {"FaceButtonsStartMotionsAtEachPress",
     {},
     {{0.0, {{"Button 3", 1}, {"RButtonTop", 1}}, {"face 0"}}, {0.1, {{"RButtonTop", 0}}, {}},
      {0.2, {{"RButtonBottom", 1}, {"RButtonTop", 1}}, {"face 2", "face 0"}}}},
    {"AChordTakesThePressFromThePlainBindingsAndTheFaceButton",
     {on("RButtonTop", press), chord("RButtonTop", "L1Button", hold)},
     {{0.0, {{"RButtonTop", 1}}, {"on 0", "face 0"}},
      {0.1, {{"RButtonTop", 0}}, {}},
      {0.5, {{"L1Button", 1}}, {}},
      {0.6, {{"RButtonTop", 1}}, {"on 1"}},
      {0.7, {{"L1Button", 0}}, {}},
      {0.8, {{"RButtonTop", 0}}, {"off 1"}}}},
    {"AChordsShiftHeldInTheSameFrameCountsWhereverTheListHasIt",
     {chord("RButtonTop", "L1Button", press)},
     {{0.0, {{"RButtonTop", 1}, {"L1Button", 1}}, {"on 0"}}}},
    {"ALongBindingDefersTheFaceButtonToAShortPresssRelease",
     {on("RButtonTop", long_press)},
     {{0.0, {{"RButtonTop", 1}}, {}}, {0.1, {{"RButtonTop", 0}}, {"face 0"}}, {1.0, {{"RButtonTop", 1}}, {}},
      {1.5, {}, {"on 0"}}, {1.6, {{"RButtonTop", 0}}, {}}}},
    {"ACooldownPassesOverPressesTooSoon",
     {on("PadA", press, 0.25)},
     {{0.0, {{"PadA", 1}}, {"on 0"}},
      {0.05, {{"PadA", 0}}, {}},
      {0.1, {{"PadA", 1}}, {}},
      {0.15, {{"PadA", 0}}, {}},
      {0.3, {{"PadA", 1}}, {"on 0"}}}},
    {"AHoldPressedDuringItsCooldownNeitherTurnsOnNorOff",
     {on("PadA", hold, 0.25)},
     {{0.0, {{"PadA", 1}}, {"on 0"}},
      {0.05, {{"PadA", 0}}, {"off 0"}},
      {0.1, {{"PadA", 1}}, {}},
      {0.15, {{"PadA", 0}}, {}}}},
    {"ATimedPressTurnsOffAfterItsTimeUnlessPressedAgain",
     {{.input = "PadA", .when = press, .lasts = 1.0}},
     {{0.0, {{"PadA", 1}}, {"on 0"}},
      {0.1, {{"PadA", 0}}, {}},
      {0.5, {{"PadA", 1}}, {"on 0"}},
      {1.0, {}, {}},
      {1.5, {{"PadA", 0}}, {"off 0"}},
      {2.0, {{"PadA", 1}}, {"on 0"}},
      {3.0, {{"PadA", 0}}, {"off 0"}}}},
    {"ATimedPressPressedAgainAsItEndsActsOnceInThatFrame",
     {{.input = "PadA", .when = press, .lasts = 1.0}},
     {{0.0, {{"PadA", 1}}, {"on 0"}}, {0.5, {{"PadA", 0}}, {}}, {1.0, {{"PadA", 1}}, {"on 0"}}}},
    {"ATogglingPressTurnsOffEveryOtherTime",
     {{.input = "PadA", .when = press, .toggles = true}},
     {{0.0, {{"PadA", 1}}, {"on 0"}},
      {0.1, {{"PadA", 0}}, {}},
      {0.2, {{"PadA", 1}}, {"off 0"}},
      {0.3, {{"PadA", 0}}, {}},
      {0.4, {{"PadA", 1}}, {"on 0"}}}},
    {"AnIdleTriggerNeverActsAndOthersStillDo",
     {Trigger{}, on("PadA", press)},
     {{0.0, {{"PadA", 1}}, {"on 1"}}}},
    {"ValuesOtherThanPressesAndReleasesChangeNothing",
     {on("PadA", hold)},
     {{0.0, {{"LStickX", 1}, {"PadB", 1}}, {}}, {0.1, {{"PadA", 0}}, {}}, {0.2, {{"PadA", 1}}, {"on 0"}},
      {0.3, {{"PadA", 1}}, {}}}},
    {"TheLongPressSettingIsTheThreshold",
     {on("PadA", long_press)},
     {{0.0, {{"PadA", 1}}, {}}, {0.5, {}, {}}, {1.9, {}, {}}, {2.0, {}, {"on 0"}}},
     2.0},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Frames : public ::testing::TestWithParam<Case> {};

// Each row gets a new engine, and its frames run in order because each builds on the presses,
// cool-downs and end times left by those before.
TEST_P(Frames, SetOffWhatTheyShould) {
    const Case& c = GetParam();
    BindingEngine engine;
    engine.set_face_buttons(FACES);
    engine.set_long_press(c.long_press);
    engine.plan(c.triggers);
    for (const Frame& frame : c.frames) {
        // The face buttons' records as the controller reads them, the others as sent.
        Values sent, faces;
        // A face button's record goes into `faces` alone. The rows with bindings on RButtonTop
        // therefore also check that bindings and chords take its presses from there.
        for (auto& record : values_of(frame.values))
            (std::find(FACES.begin(), FACES.end(), record.id) != FACES.end() ? faces : sent).push_back(record);
        EXPECT_EQ(described(engine.frame(sent, faces, frame.at)), frame.acts) << "the frame at " << frame.at;
    }
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    // Leaves just letters and digits, as test names need, so two names must differ in more than
    // punctuation. The cast matters because std::isalnum is undefined for a negative char.
    for (const char c : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(BindingEngine, Frames, ::testing::ValuesIn(CASES), case_name);

TEST(BindingEngine, AToggleTheHostRefusedIsTurnedOnAgainByTheNextPress) {
    BindingEngine engine;
    engine.plan({on("PadA", toggle)});
    EXPECT_EQ(described(engine.frame(values_of({{"PadA", 1}}), {}, 0.0)), (std::vector<std::string>{"on 0"}));
    // Clears the toggle's state without an act. Otherwise the next press would find it on and give
    // "off 0". The release at 0.1 is needed, since a repeated 1 is no new press.
    engine.set_off(0);
    engine.frame(values_of({{"PadA", 0}}), {}, 0.1);
    EXPECT_EQ(described(engine.frame(values_of({{"PadA", 1}}), {}, 0.2)), (std::vector<std::string>{"on 0"}));
}

TEST(BindingEngine, AControllerThatGoesReleasesEveryInputAndTurnsOffWhatIsOn) {
    BindingEngine engine;
    engine.plan({on("PadA", hold), on("PadB", toggle), on("PadX", press)});
    engine.frame(values_of({{"PadA", 1}, {"PadB", 1}, {"PadX", 1}}), {}, 0.0);
    // Lists the bindings that were on: the hold and the toggle. The plain press has no off, so
    // index 2 is missing.
    EXPECT_EQ(engine.release_all(), (std::vector<std::size_t>{0, 1}));
    EXPECT_FALSE(engine.on(0));
    // The next controller's first values are no releases: nothing more is turned off.
    EXPECT_TRUE(engine.frame(values_of({{"PadA", 0}, {"PadB", 0}}), {}, 1.0).empty());
    // "on 1" and not "off 1": the toggle was reset with the controller, so its first press turns
    // it on again.
    EXPECT_EQ(described(engine.frame(values_of({{"PadB", 1}}), {}, 1.1)), (std::vector<std::string>{"on 1"}));
}

TEST(BindingEngine, ATakenControllerIsReadAsItIsWithoutActing) {
    BindingEngine engine;
    engine.plan({on("PadA", hold), on("PadB", hold), chord("PadX", "PadY", press)});
    engine.frame(values_of({{"PadA", 1}, {"PadB", 1}}), {}, 0.0);
    // Found again with PadA let go meanwhile and PadY held since: only PadA's hold turns off.
    EXPECT_EQ(engine.sync(values_of({{"PadA", 0}, {"PadB", 1}, {"PadY", 1}}), {}), (std::vector<std::size_t>{0}));
    // PadB is still held, so its hold stays on and ends with its release at 0.6. PadY set nothing
    // off but is remembered as held, which is why PadX alone completes the chord at 0.5.
    EXPECT_TRUE(engine.on(1));
    EXPECT_EQ(described(engine.frame(values_of({{"PadX", 1}}), {}, 0.5)), (std::vector<std::string>{"on 2"}));
    EXPECT_EQ(described(engine.frame(values_of({{"PadB", 0}}), {}, 0.6)), (std::vector<std::string>{"off 1"}));
}

TEST(BindingEngine, AKeptBindingCarriesItsStateToItsNewPlace) {
    BindingEngine engine;
    engine.plan({on("PadA", toggle)});
    engine.frame(values_of({{"PadA", 1}}), {}, 0.0);
    engine.frame(values_of({{"PadA", 0}}), {}, 0.1);
    // The second list gives, for each new trigger, its index in the old plan, or nullopt if it is
    // new. Here PadA's toggle moves from 0 to 1 and keeps its on state, so its next press gives
    // "off 1", while PadB's starts off.
    engine.plan({on("PadB", toggle), on("PadA", toggle)}, {std::nullopt, 0});
    EXPECT_FALSE(engine.on(0));
    EXPECT_TRUE(engine.on(1));
    EXPECT_EQ(described(engine.frame(values_of({{"PadA", 1}}), {}, 0.5)), (std::vector<std::string>{"off 1"}));
}

// A shaped face button sends what its shape makes of it; its own reading is its press.
TEST(BindingEngine, AFaceButtonIsPressedAsItIsReadNotAsItIsSent) {
    // frame() takes the values as sent first and the buttons' own readings second. The inverted
    // button sends 1.0 at rest and 0.0 when down, so judging by the first list would start the
    // motion at the wrong moment.
    BindingEngine engine;
    engine.set_face_buttons(FACES);
    const Values shaped{{"RButtonTop", 1.0}};
    EXPECT_TRUE(engine.frame(shaped, {}, 0.0).empty()) << "an inverted button sends 1 at rest";
    const Values shaped_down{{"RButtonTop", 0.0}};
    EXPECT_EQ(described(engine.frame(shaped_down, values_of({{"RButtonTop", 1}}), 0.1)),
              (std::vector<std::string>{"face 0"}));
    // No sent value comes with these frames: the reading alone makes the release, and with it the
    // next press.
    engine.frame({}, values_of({{"RButtonTop", 0}}), 0.2);
    EXPECT_EQ(described(engine.frame({}, values_of({{"RButtonTop", 1}}), 0.3)), (std::vector<std::string>{"face 0"}));
}

TEST(BindingEngine, FaceButtonsTurnedOffStartNothing) {
    BindingEngine engine;
    engine.set_face_buttons(FACES);
    // The empty list replaces FACES, so the same reading that gives "face 0" above gives nothing.
    engine.set_face_buttons({});
    EXPECT_TRUE(engine.frame({}, values_of({{"RButtonTop", 1}}), 0.0).empty()) << "face-button motions turned off";
}

}  // namespace
