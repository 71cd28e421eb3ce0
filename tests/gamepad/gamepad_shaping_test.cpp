// Shapes and derived parameters on SDL's virtual joysticks: definitions with a shaped range,
// where shaped values go in each list, the ramp by frames and a settings change in its
// middle, derived parameters from the standard set, each kind of mistake, what leaves when
// a set or a shape goes, and every value within its definition whatever the settings.
#include "gamepad/gamepad.hpp"
#include "log_capture.hpp"
#include "virtual_joystick.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ombrixapi::LiveParameter;
using ombrixapi::LiveParameterValue;
using ombrixapi::Number;
using testsupport::VirtualJoystick;
using vorivaver::Combine;
using vorivaver::Derivation;
using vorivaver::Gamepad;
using vorivaver::Shape;
using vorivaver::ShapingSettings;
using vorivaver::ValueRange;
using Values = std::vector<LiveParameterValue>;

// Every Gamepad here is opened with this group, and defined() expects it back in each definition
// it is compared with.
constexpr const char* GROUP = "vORivaver";
// Passed to set_shaping as the length of one frame. Ramps are given in seconds over the whole
// range, so with 10 ms a ramp of 0.1 takes ten updates, each a tenth of the range.
constexpr auto FRAME = 10ms;

// Order and duplicates are kept, so comparing two results checks the sequence of definitions as
// well as which ids are there.
std::vector<std::string> ids_of(const std::vector<LiveParameter>& definitions) {
    std::vector<std::string> ids;
    for (const auto& definition : definitions) ids.push_back(definition.id);
    return ids;
}

std::vector<std::string> ids_of(const Values& values) {
    std::vector<std::string> ids;
    for (const auto& value : values) ids.push_back(value.id);
    return ids;
}

// Returns a pointer into the records it was given, or null when no record has the id. When the
// argument is a temporary list, the pointer must be used up within the same full expression, as
// the tests do.
template <typename Records>
const auto* find_id(const Records& records, const std::string& id) {
    const auto found = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.id == id; });
    return found == records.end() ? nullptr : &*found;
}

// Turns either alternative of Number into a double, for checks where only the size matters.
// Comparing Numbers directly is stricter: std::int64_t{1} and 1.0 are different alternatives and
// so unequal.
double real(const Number& number) {
    return std::visit([](auto value) { return static_cast<double>(value); }, number);
}

// The arguments follow the order of LiveParameter's own fields: base, then max, then min. Swapping
// the last two would still compile.
LiveParameter defined(const std::string& id, Number base, Number max, Number min) {
    return {id, GROUP, base, max, min, false};
}

// A controller with a profile, so one input can have two ids: its raw one, such as "Axis 0", and
// its profile one, such as "LStickX". The tests shape one and use the other to see what the input
// does unshaped.
class ShapedPad : public ::testing::Test {
protected:
    // The Xbox profile names axis 0 "LStickX", button 3 "RButtonTop", hat 0 "Dpad".
    VirtualJoystick joystick{{.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1}};
    // Opened from the joystick, so it is declared after it: members are built in this order and
    // destroyed in reverse.
    Gamepad pad{joystick.open_reader(), GROUP};
};

// Shapes three kinds of input, a stick, a button and a hat, and compares the definitions before
// and after. The rest value is sent through the shape too, so Base moves along with the range.
TEST_F(ShapedPad, DefinitionsKeepTheirPlaceWithTheShapedRangeAndRest) {
    const auto unshaped = pad.live_parameters();
    ShapingSettings shaping;
    // The stick runs from -1 to 1 and rests at 0, halfway, so on 0 to 100 its Base becomes 50.
    shaping.shapes["LStickX"] = {.range = ValueRange{0.0, 100.0}};
    // Without a range of its own the button keeps 0 to 1, but its rest is mirrored from 0 to 1.
    shaping.shapes["RButtonTop"] = {.invert = true};
    shaping.shapes["HatY 0"] = {.curve = 2.0, .range = ValueRange{-0.5, 0.5}};
    // The returned list holds values of ids that lost their shape. None had one before, so it is
    // empty.
    EXPECT_TRUE(pad.set_shaping(shaping, FRAME).empty());

    const auto definitions = pad.live_parameters();
    EXPECT_EQ(ids_of(definitions), ids_of(unshaped));
    EXPECT_EQ(*find_id(definitions, "LStickX"), defined("LStickX", std::int64_t{50}, std::int64_t{100}, std::int64_t{0}));
    EXPECT_EQ(*find_id(definitions, "Axis 0"), *find_id(unshaped, "Axis 0")) << "a shape changes only its own id";
    EXPECT_EQ(*find_id(definitions, "RButtonTop"),
              defined("RButtonTop", std::int64_t{1}, std::int64_t{1}, std::int64_t{0}));
    // Whole numbers are written as integers and others as doubles, so Base is an integer 0 between
    // two double bounds.
    EXPECT_EQ(*find_id(definitions, "HatY 0"), defined("HatY 0", std::int64_t{0}, 0.5, -0.5));
}

// Checks the change list, the whole list and the resting list. An id with a shape is taken out of
// its usual place and put in a block at the end, sorted by id.
TEST_F(ShapedPad, ShapedValuesComeLastInEveryListAndTheOtherIdsAsBefore) {
    ShapingSettings shaping;
    shaping.shapes["LStickX"] = {.range = ValueRange{0.0, 100.0}};
    shaping.shapes["Button 3"] = {.invert = true};
    pad.set_shaping(shaping, FRAME);

    // Only the axis moves, yet "Button 3" is in the first change list too, because its new shape
    // makes it send 1 while released.
    joystick.set_axis(0, 16384);
    pad.update();
    const Values changes = pad.updated_live_parameter_values();
    ASSERT_EQ(ids_of(changes), (std::vector<std::string>{"Axis 0", "Button 3", "LStickX"})) << "shaped ones by id";
    EXPECT_EQ(changes[0].value, Number{vorivaver::scale_axis(16384)});
    // A shaped value goes out as a double, even for a button, whose unshaped value is an integer.
    EXPECT_EQ(changes[1].value, Number{1.0}) << "released, mirrored";
    // Half deflection is about 0.5, so the value is about 75: the middle of the range plus half of
    // its upper half.
    EXPECT_DOUBLE_EQ(real(changes[2].value), 50.0 + 50.0 * vorivaver::scale_axis(16384));

    joystick.set_button(3, 1);
    pad.update();
    // One press moves both ids of the button in opposite directions: the unshaped one to integer
    // 1, the inverted one to 0.0. The axis stayed where it was and is not listed.
    EXPECT_EQ(pad.updated_live_parameter_values(), (Values{{"RButtonTop", std::int64_t{1}}, {"Button 3", 0.0}}));
    pad.update();
    EXPECT_EQ(pad.updated_live_parameter_values(), Values{}) << "nothing moved";

    const Values whole = pad.live_parameter_values();
    const Values resting = pad.resting_live_parameter_values();
    // Both lists must cover the same parameters, so that a shaped id is neither missing from one
    // nor added twice to the other.
    EXPECT_EQ(whole.size(), resting.size());
    EXPECT_EQ(whole[whole.size() - 2], (LiveParameterValue{"Button 3", 0.0}));
    EXPECT_EQ(whole.back().id, "LStickX");
    EXPECT_EQ(resting[resting.size() - 2], (LiveParameterValue{"Button 3", 1.0})) << "at its Base";
    EXPECT_EQ(resting.back(), (LiveParameterValue{"LStickX", 50.0}));
    // The shaped entry replaces the unshaped one. With both in the list, one id would carry two
    // different values.
    EXPECT_EQ(std::count_if(whole.begin(), whole.end(), [](const auto& v) { return v.id == "LStickX"; }), 1);
}

// Follows one button through a full ramp up, part of a ramp down, and a change of range and ramp
// time on the way.
TEST_F(ShapedPad, TheRampMovesAStepAFrameAndASettingsChangeGoesOnFromTheValueSent) {
    ShapingSettings shaping;
    shaping.shapes["Button 0"] = {.ramp = 0.1};  // 0.1 a frame
    pad.set_shaping(shaping, FRAME);
    joystick.set_button(0, 1);
    std::vector<double> sent;
    // Two frames more than the ramp needs, so that an entry sent after arrival would show up as an
    // eleventh.
    for (int frame = 0; frame < 12; ++frame) {
        pad.update();
        for (const auto& v : pad.updated_live_parameter_values())
            if (v.id == "Button 0") sent.push_back(real(v.value));
    }
    // An ASSERT, because sent.back() below needs a list that is not empty.
    ASSERT_EQ(sent.size(), 10u) << "a change list each frame while it moves, then none";
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_NEAR(sent[i], 0.1 * double(i + 1), 1e-9);
    // Adding 0.1 ten times in doubles gives slightly less than 1, so the last step has to land on
    // the target itself and not on the running sum.
    EXPECT_EQ(sent.back(), 1.0) << "exactly";

    // Two frames down from 1 go over 0.9 to 0.8, which leaves the ramp halfway when the settings
    // change.
    joystick.set_button(0, 0);
    pad.update();
    pad.update();
    // Reads the list of current shaped values, which has the id in every frame, while the change
    // list has it only when it moved.
    const auto last = [&] { return real(find_id(pad.shaped_parameter_values(), "Button 0")->value); };
    EXPECT_NEAR(last(), 0.8, 1e-9);

    // A longer ramp on a wider range: from 0.8 on, 10 / 0.2 s a second, 0.5 a frame.
    shaping.shapes["Button 0"] = {.range = ValueRange{0.0, 10.0}, .ramp = 0.2};
    EXPECT_TRUE(pad.set_shaping(shaping, FRAME).empty());
    EXPECT_EQ(pad.updated_live_parameter_values(), Values{}) << "no jump";
    EXPECT_NEAR(last(), 0.8, 1e-9);
    // The button is still released, so the target is 0 and one step of 0.5 leads from 0.8 to 0.3.
    pad.update();
    EXPECT_NEAR(last(), 0.3, 1e-9);
    // A full step would end at -0.2. The ramp stops at its target instead, which is also the lower
    // end of the range.
    pad.update();
    EXPECT_EQ(last(), 0.0);
}

// still_moving() tells whether another update is needed even if no input changes. It has to stay
// true through the whole ramp, or a caller waiting for input would leave the value stuck partway.
TEST_F(ShapedPad, ARampStillMovesUntilItArrivesWhateverTheInputsDo) {
    ShapingSettings shaping;
    shaping.shapes["Button 0"] = {.ramp = 0.1};  // 0.1 a frame
    pad.set_shaping(shaping, FRAME);
    EXPECT_TRUE(pad.still_moving()) << "shapes set since the last read";
    // This read takes up the new shape. The button is released and its value already at rest, so
    // nothing is left to move.
    pad.update();
    EXPECT_FALSE(pad.still_moving());
    joystick.set_button(0, 1);
    int frames = 0;
    // The update comes first because the press is not seen until then, and still_moving() is false
    // at this point. The limit of 20 turns a ramp that never arrives into a failed check instead
    // of an endless loop.
    do {
        pad.update();
        ++frames;
    } while (pad.still_moving() && frames < 20);
    EXPECT_EQ(frames, 10) << "moving until the frame that reaches 1";
    EXPECT_EQ(real(find_id(pad.shaped_parameter_values(), "Button 0")->value), 1.0);
}

TEST_F(ShapedPad, AShapeOnAnIdTheControllerLacksDoesNothingAndSaysSoOnce) {
    const auto definitions = pad.live_parameters();
    // In place before set_shaping, which writes the line. The two updates afterwards show that it
    // is not repeated each frame.
    testsupport::LogCapture log;
    ShapingSettings shaping;
    shaping.shapes["PadA"] = {.invert = true};
    EXPECT_TRUE(pad.set_shaping(shaping, FRAME).empty());
    pad.update();
    pad.update();
    EXPECT_EQ(pad.live_parameters(), definitions);
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "Shape of \"PadA\" does nothing: the held controller has no such parameter"});
}

TEST_F(ShapedPad, AtMostTwentyLinesTellWhatDoesNotApplyAndOneCountsTheRest) {
    testsupport::LogCapture log;
    ShapingSettings shaping;
    // An empty shape counts as well: what matters is that the id is unknown, not what the shape
    // would do.
    for (int i = 0; i < 25; ++i) shaping.shapes["Missing " + std::to_string(i)] = {};
    // Ids are reported in sorted order and "L" comes before "M", so this one, set last, is the
    // first line.
    shaping.shapes["Line\nbreak"] = {};
    pad.set_shaping(shaping, FRAME);
    // There are 26 unknown ids: 20 get a line each, and one more line counts the other 6.
    ASSERT_EQ(log.lines().size(), 21u);
    EXPECT_EQ(log.lines().front(), "Shape of \"Line\\nbreak\" does nothing: the held controller has no such parameter")
        << "escaped";
    EXPECT_EQ(log.lines().back(), "Shapes and derived parameters: 6 more that do not apply, not listed");
}

TEST_F(ShapedPad, ALostShapeSendsTheValueWithoutIt) {
    ShapingSettings shaping;
    shaping.shapes["LStickX"] = {.range = ValueRange{0.0, 100.0}};
    shaping.shapes["Button 2"] = {.invert = true};
    pad.set_shaping(shaping, FRAME);
    joystick.set_axis(0, -32768);
    pad.update();
    // Without its shape the axis goes from 0 on the range 0 to 100 back to -1.0, and the button
    // from 1 to integer 0. These values come only from the return value, so the caller has to send
    // them: the next change list is empty.
    EXPECT_EQ(pad.set_shaping({}, FRAME), (Values{{"Button 2", std::int64_t{0}}, {"LStickX", -1.0}}));
    pad.update();
    EXPECT_EQ(pad.updated_live_parameter_values(), Values{});
    EXPECT_EQ(*find_id(pad.live_parameters(), "LStickX"),
              defined("LStickX", std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}));
}

// Motions follow the press itself: an inverted or eased face button starts them when it
// goes down, not when its shaped value reaches 1.
TEST_F(ShapedPad, AShapedFaceButtonIsPressedWhenItGoesDown) {
    ShapingSettings shaping;
    shaping.shapes["RButtonTop"] = {.invert = true};
    // At 10 ms a frame this ramp takes five updates, so the press below is reported while the
    // shaped value is only at 0.2.
    shaping.shapes["RButtonBottom"] = {.ramp = 0.05};
    pad.set_shaping(shaping, FRAME);
    pad.update();
    EXPECT_EQ(pad.motionable_readings(true), Values{}) << "released, though it sends 1";
    joystick.set_button(3, 1);
    joystick.set_button(0, 1);
    pad.update();
    // With true the call gives only the face buttons that changed in the last update, as read and
    // without their shapes.
    EXPECT_EQ(pad.motionable_readings(true),
              (Values{{"RButtonBottom", std::int64_t{1}}, {"RButtonTop", std::int64_t{1}}}));
    pad.update();
    EXPECT_EQ(pad.motionable_readings(true), Values{}) << "held: no press, while the ramp goes on";
    joystick.set_button(3, 0);
    pad.update();
    EXPECT_EQ(pad.motionable_readings(true), (Values{{"RButtonTop", std::int64_t{0}}})) << "released";
    // With false it gives the whole set of face buttons, changed or not.
    EXPECT_EQ(pad.motionable_readings(false).size(), 4u) << "every face button, as read";
}

// A controller with SDL's standard layout and the standard set already on, so the "Pad" ids exist
// when a test names them as sources.
class DerivedPad : public ::testing::Test {
protected:
    // SDL's standard layout numbers this joystick's axes and buttons its own way.
    static constexpr int TRIGGER_LEFT = 4, TRIGGER_RIGHT = 5, BUTTON_A = 0, BUTTON_B = 1;

    DerivedPad() { pad.set_parameter_sets({.standard = true}); }

    // The current value of a trigger as the pad itself worked it out, so expected results can be
    // built on it without repeating the scaling from raw numbers.
    double trigger(const char* id) { return real(find_id(pad.parameter_set_values(), id)->value); }

    VirtualJoystick joystick{testsupport::full_standard_layout("Standard Pad")};
    Gamepad pad{joystick.open_reader(), GROUP};
};

// Covers the range worked out for each way of combining, the order of the lists, a derived
// parameter made of another, and a threshold with its band.
TEST_F(DerivedPad, DerivedParametersFollowTheSetsAndTakeShapesLikeAnyId) {
    const std::size_t unshaped = pad.live_parameters().size();
    ShapingSettings shaping;
    // The first source minus the second. Two triggers from 0 to 1 give -1 to 1 with rest at 0,
    // which the shape below moves to 5 on a range of 0 to 10.
    shaping.derived["Lean"] = {.from = {"PadRightTrigger", "PadLeftTrigger"}, .combine = Combine::difference};
    // The result is a 0 or 1. With 0.05 on either side of 0.5, it has come on once the trigger is
    // past 0.55 and goes off below 0.45.
    shaping.derived["Pull"] = {.from = {"PadRightTrigger"}, .above = 0.5, .hysteresis = 0.05};
    shaping.derived["Both"] = {.from = {"PadA", "PadB"}, .combine = Combine::sum};
    // Takes a derived parameter as a source, so "Lean" must be worked out before "Most", although
    // both are set in the same call.
    shaping.derived["Most"] = {.from = {"Lean", "PadLeftX"}, .combine = Combine::max};
    shaping.shapes["Lean"] = {.range = ValueRange{0.0, 10.0}};
    EXPECT_TRUE(pad.set_shaping(shaping, FRAME).empty());

    const auto definitions = pad.live_parameters();
    ASSERT_EQ(definitions.size(), unshaped + 4);
    // Derived parameters come after all others, sorted by id and not by the order they depend on
    // each other.
    const std::vector<LiveParameter> derived(definitions.end() - 4, definitions.end());
    EXPECT_EQ(derived, (std::vector<LiveParameter>{
                           defined("Both", std::int64_t{0}, std::int64_t{2}, std::int64_t{0}),
                           defined("Lean", std::int64_t{5}, std::int64_t{10}, std::int64_t{0}),
                           defined("Most", std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}),
                           defined("Pull", std::int64_t{0}, std::int64_t{1}, std::int64_t{0}),
                       }));

    joystick.set_axis(TRIGGER_RIGHT, 8000);  // about 0.62
    joystick.set_button(BUTTON_A, 1);
    joystick.set_button(BUTTON_B, 1);
    pad.update();
    const double right = trigger("PadRightTrigger");
    // Makes sure the trigger is past the upper edge of the band. Otherwise "Pull" could be off for
    // a good reason and the checks below would mean nothing.
    ASSERT_GT(right, 0.55);
    const Values changes = pad.updated_live_parameter_values();
    const Values tail(changes.end() - 4, changes.end());
    // The left trigger and the stick rest at 0, so the difference is just the right trigger.
    // "Most" gets that plain difference, about 0.62, while "Lean" itself goes out as about 8.1.
    EXPECT_EQ(tail, (Values{{"Both", std::int64_t{2}}, {"Most", right}, {"Pull", std::int64_t{1}}, {"Lean", 5.0 + 5.0 * right}}))
        << "the derived ones from the values before their shapes; the shaped one last";

    const auto pull_at = [&](std::int16_t raw) {
        joystick.set_axis(TRIGGER_RIGHT, raw);
        pad.update();
        return std::pair{trigger("PadRightTrigger"), real(find_id(pad.shaped_parameter_values(), "Pull")->value)};
    };
    // About 0.454, under the threshold but inside the band, so the state from the frame before is
    // kept.
    const auto [in_band, still_on] = pull_at(-3000);
    EXPECT_GT(in_band, 0.45);
    EXPECT_LT(in_band, 0.55);
    EXPECT_EQ(still_on, 1.0) << "on within the band";
    // About 0.439, under the lower edge, so it switches off.
    const auto [below, off] = pull_at(-4000);
    EXPECT_LT(below, 0.45);
    EXPECT_EQ(off, 0.0);
}

// Eight definitions, of which only "Fine" can be used. A bad one must not take the others with it
// or stop the call.
TEST_F(DerivedPad, EachMistakeLeavesOutThatOneWithOneLine) {
    testsupport::LogCapture log;
    ShapingSettings shaping;
    shaping.derived["Fine"] = {.from = {"PadA"}};
    shaping.derived["Ghost"] = {.from = {"Nope"}};
    shaping.derived["Loop1"] = {.from = {"Loop2"}};
    // One good source does not help: "Loop2" still needs "Loop1", which needs "Loop2".
    shaping.derived["Loop2"] = {.from = {"PadB", "Loop1"}};
    shaping.derived["OnGhost"] = {.from = {"Ghost"}};
    shaping.derived["PadA"] = {.from = {"PadB"}};
    shaping.derived["Three"] = {.from = {"PadA", "PadB", "PadX"}};
    shaping.derived["Zero"] = {};
    EXPECT_TRUE(pad.set_shaping(shaping, FRAME).empty());
    // The order is part of the check: first the ones wrong in themselves, sorted by id, then those
    // built on one left out, then the loops.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "Derived parameter \"Ghost\" left out: \"Nope\" is no parameter of the held controller",
                  "Derived parameter \"PadA\" left out: \"PadA\" is already a parameter of the plugin",
                  "Derived parameter \"Three\" left out: \"from\" needs one parameter id or two",
                  "Derived parameter \"Zero\" left out: \"from\" needs one parameter id or two",
                  "Derived parameter \"OnGhost\" left out: it is made of \"Ghost\", which is left out",
                  "Derived parameter \"Loop1\" left out: it is made of itself, through other derived parameters",
                  "Derived parameter \"Loop2\" left out: it is made of itself, through other derived parameters",
              }));
    const auto definitions = pad.live_parameters();
    EXPECT_EQ(definitions.back().id, "Fine");
    // The name clash is settled for the plugin's own parameter, which stays in the list once.
    EXPECT_EQ(std::count_if(definitions.begin(), definitions.end(), [](const auto& d) { return d.id == "PadA"; }), 1);
}

// Turning a set off removes the inputs that shapes and derived parameters rely on. Each id that
// goes has to be sent at rest once, or it would keep its last value.
TEST_F(DerivedPad, ASetTurnedOffTakesItsShapedAndDerivedParametersToRest) {
    ShapingSettings shaping;
    shaping.derived["Jump"] = {.from = {"PadA"}};
    shaping.shapes["PadB"] = {.invert = true};
    shaping.shapes["Axis 0"] = {.invert = true};
    pad.set_shaping(shaping, FRAME);
    joystick.set_button(BUTTON_A, 1);
    pad.update();

    // Started only now, so it holds just the lines that come from turning the set off.
    testsupport::LogCapture log;
    const Values resting = pad.set_parameter_sets({});
    // The rest of an inverted button is 1, so sending a plain 0 here would look like a press.
    EXPECT_EQ(*find_id(resting, "PadB"), (LiveParameterValue{"PadB", 1.0})) << "at its shaped rest";
    EXPECT_EQ(*find_id(resting, "PadA"), (LiveParameterValue{"PadA", std::int64_t{0}}));
    EXPECT_EQ(*find_id(resting, "Jump"), (LiveParameterValue{"Jump", std::int64_t{0}}));
    EXPECT_EQ(find_id(resting, "Axis 0"), nullptr) << "not part of the set";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Derived parameter \"Jump\" left out: \"PadA\" is no parameter of the held controller",
                               "Shape of \"PadB\" does nothing: the held controller has no such parameter"}));
    EXPECT_EQ(find_id(pad.live_parameters(), "Jump"), nullptr);
    EXPECT_NE(find_id(pad.shaped_parameter_values(), "Axis 0"), nullptr) << "still shaped";

    log.clear();
    // The shaping is not set again: the pad has kept it, and "Jump" comes back by itself. The
    // button is still held, so its value is 1 after the update.
    pad.set_parameter_sets({.standard = true});
    pad.update();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(*find_id(pad.live_parameter_values(), "Jump"), (LiveParameterValue{"Jump", std::int64_t{1}}));
}

// Whatever the settings say (keys beyond their bounds, not numbers, ranges of any kind),
// every value on the wire is finite and within its definition.
TEST_F(DerivedPad, EveryValueStaysWithinItsDefinitionWhateverTheSettings) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double INF = std::numeric_limits<double>::infinity();
    // "D1" and "D2" are in the list, so derived parameters get shapes, and can also be made of
    // each other or of themselves.
    const std::vector<std::string> ids = {"Axis 0", "Axis 5", "Button 0", "PadLeftX", "PadRightTrigger", "PadA", "D1", "D2"};
    const std::vector<double> numbers = {0.0, 0.1, 0.5, 1.0, 2.0, 5.0, 20.0, -1.0, -3.0, 1e6, -1e6, 1e7, NaN, INF, -INF};
    // A fixed seed, so a round that fails comes up again on the next run.
    std::mt19937 random(20240603);
    const auto any = [&](const auto& from) { return from[random() % from.size()]; };
    testsupport::LogCapture log;
    for (int round = 0; round < 200; ++round) {
        ShapingSettings shaping;
        // The same id can be drawn more than once, and the later shape then replaces the earlier
        // one.
        for (int n = 0; n < 4; ++n) {
            Shape shape{.invert = random() % 2 == 0, .curve = any(numbers), .full_at = any(numbers), .ramp = any(numbers)};
            // The two ends are drawn independently, so a range can be reversed, empty, infinite or
            // not a number.
            if (random() % 2) shape.range = ValueRange{any(numbers), any(numbers)};
            shaping.shapes[any(ids)] = shape;
        }
        for (const char* id : {"D1", "D2"}) {
            Derivation derivation{.from = {any(ids)}, .combine = Combine(random() % 3)};
            if (random() % 2) derivation.from.push_back(any(ids));
            if (random() % 2) derivation.above = any(numbers);
            derivation.hysteresis = any(numbers);
            shaping.derived[id] = derivation;
        }
        const Values left = pad.set_shaping(shaping, FRAME);
        std::map<std::string, std::pair<double, double>> ranges;
        for (const auto& definition : pad.live_parameters()) {
            // Strictly less: even a range given as empty or reversed must end up as a definition
            // with room between its ends.
            ASSERT_LT(real(definition.min), real(definition.max)) << definition.id;
            ASSERT_LE(real(definition.min), real(definition.base)) << definition.id;
            ASSERT_LE(real(definition.base), real(definition.max)) << definition.id;
            ranges[definition.id] = {real(definition.min), real(definition.max)};
        }
        // Several frames with the same settings, so that ramps are caught on their way and
        // thresholds have an earlier state to keep.
        for (int frame = 0; frame < 3; ++frame) {
            joystick.set_axis(int(random() % 6), std::int16_t(random()));
            joystick.set_button(int(random() % 4), std::uint8_t(random() % 2));
            pad.update();
            for (const Values& list : {pad.updated_live_parameter_values(), pad.live_parameter_values(),
                                       pad.resting_live_parameter_values()}) {
                for (const auto& v : list) {
                    const double number = real(v.value);
                    ASSERT_TRUE(std::isfinite(number)) << v.id;
                    // Checked before the lookups below, because operator[] would add a missing id
                    // with the range 0 to 0.
                    ASSERT_TRUE(ranges.contains(v.id)) << v.id;
                    ASSERT_GE(number, ranges[v.id].first) << v.id;
                    ASSERT_LE(number, ranges[v.id].second) << v.id;
                }
            }
        }
        // These belong to shapes of the round before, so they are checked only for being finite
        // and not against the new ranges.
        for (const auto& v : left) ASSERT_TRUE(std::isfinite(real(v.value))) << v.id;
    }
}

}  // namespace
