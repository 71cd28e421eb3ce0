// The template the program writes, made from the declarations: its text exactly as users
// have it, every setting in it, uncommented, reading as the defaults, and its examples as
// what they show (the bindings' as bindings that can act).
#include "bindings/binding_check.hpp"
#include "settings/settings_reader.hpp"
#include "settings/settings_template.hpp"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using vorivaver::Settings;

// Users' files begin as this text: a change to it is a change to what they are given.
const std::string TEMPLATE = R"(# vORivaver's settings. Every setting below is commented out, so the defaults apply;
# remove the "# " before a setting to change it. A saved change applies within a second.
# A mistake is logged in vorivaver.log beside this file, and the window's title says so
# until the file is good again. vorivaver.log also lists every attached controller with
# its name and GUID.

[controller]
# Controllers to hold first, by name or GUID, in this order, when attached.
# prefer = []
# Controllers never held, by name or GUID (a game launcher's virtual pad, say).
# ignore = []

[dead_zone]
# 0 to 0.9. Each stick's X and Y axes (as the controller's profile pairs them) together:
# a reading closer to the centre than this is the centre.
# sticks = 0.0
# 0 to 0.9. Every other axis, around its centre.
# axes = 0.0

[dead_zone.parameters]
# Per parameter id, overriding the two above, e.g. "Axis 4" = 0.1

[window]
# The language of the window's texts: "ja" (Japanese) or "en" (English).
# language = "ja"
# 0, or 5 to 120: how often a second the readings are drawn at most; 0 draws them in every
# frame that changes one. Every change is still sent at once, and the last readings are
# always drawn within one interval. 15 takes about a fifth off a moving frame's run time.
# redraws_per_second = 0.0

[parameters]
# Sets of parameters beyond the controller's raw inputs, each off until set to true.
# The controller's buttons and sticks under one set of names on every system and connection,
# from SDL's game controller mappings ("PadA", "PadLeftX", ...). A gamecontrollerdb.txt beside
# this file adds mappings (read when a set first needs them).
# standard = false
# Each stick's direction (degrees) and strength (0 to 1).
# sticks = false
# The battery level (0 to 1), where the controller reports one.
# battery = false
# The controller's tilt and turn rate from its motion sensors, and its touchpad, where it has them.
# Off by default for a reason: turning the sensors on can switch some pads connected over
# Bluetooth into a report mode that other programs reading them through older interfaces do
# not understand until the pad is switched off and on again.
# motion = false

# [shape."LStickX"]
# Mirror the value within its range.
# invert = false
# 0.2 to 5: the response curve's exponent; 1 is linear, 2 gives finer control near the rest.
# curve = 1.0
# 0.1 to 1: the travel (after the dead zone) that already counts as full travel.
# full_at = 1.0
# The values sent for the two ends of the travel; also the definition's Min and Max.
# range = [-1.0, 1.0]
# 0 to 10 seconds: how long the sent value takes to cross the whole range (0: at once).
# ramp = 0.0

# [derived."Lean"]
# One parameter id, or two.
# from = ["PadRightTrigger", "PadLeftTrigger"]
# With two ids: "difference" (first minus second), "sum" or "max".
# combine = "difference"
# Optional: 1 while the value is above this, else 0 (a trigger as a button).
# above = 0.5
# With above: switches on at above + hysteresis and off below above − hysteresis (0 to 0.5).
# hysteresis = 0.05

[bindings]
# Buttons that drive the model: the [[binding]] tables below, one per binding.
# Whether a press of a right-hand face button ("RButtonTop", "RButtonRight", "RButtonBottom",
# "RButtonLeft") starts every motion named like it, as without settings.
# face_button_motions = true
# 0.15 to 3 seconds: how long a press must be held to count as a long press.
# long_press = 0.5

# [[binding]]
# An example of each action; remove the "# " before the lines of one to use it.
# A parameter the plugin sends that is 0 or 1: a button (raw "Button 3", a profile name
# "RButtonTop", a standard "PadA") or a derived parameter with `above`.
# input = "PadA"
# Optional: another such parameter that must be held too (a chord: a shift layer).
# with = "PadLeftShoulder"
# "press": once at the press; "hold": on at the press, off at the release;
# "toggle": on at one press, off at the next; "long": once, when held long_press.
# when = "hold"
# "expression", "stop_expressions", "motion", "stop_motion", "item", "color", "move",
# "reset_pose", "model" or "profile".
# action = "expression"
# The expression, by its "Name" or "ExpressionPath" as the host lists it.
# expression = "Smile"
# "all": every model shown (as the face buttons' motions); "current": the model selected last.
# models = "all"
# 0 to 10 seconds: the binding acts at most once in this time.
# cooldown = 0.25

# [[binding]]
# input = "PadB"
# when = "press"
# action = "expression"
# expression = "Surprise"
# An expression on "press" or "long": stopped after this many seconds (0 to 600).
# seconds = 2.0

# [[binding]]
# input = "PadBack"
# action = "stop_expressions"

# [[binding]]
# input = "PadX"
# when = "toggle"
# action = "motion"
# The motion, by its "Name" or "MotionPath" as the host lists it.
# motion = "Idle"

# [[binding]]
# input = "PadX"
# with = "PadRightShoulder"
# action = "stop_motion"

# [[binding]]
# input = "PadDpadUp"
# action = "item"
# An item path as the host's registered items name it (or its "Name"): a press shows
# it in the current scene, the next one hides it.
# item = "items/star.png"

# [[binding]]
# input = "PadDpadLeft"
# when = "hold"
# action = "color"
# models = "current"
# The colours, sent as the JSON the host takes; the off sends both as null.
# multiply = { r = 255, g = 160, b = 160, a = 255 }

# [[binding]]
# input = "PadDpadRight"
# when = "hold"
# action = "move"
# seconds = 0.5
# From where the model is: x and y move it, scale multiplies its size, rotation turns it
# (degrees), seconds is how long that takes; the off moves it back.
# x = 0.1
# y = 0.0
# scale = 1.2
# rotation = 10.0
# The host's name of how the move eases (its "InterpolationType").
# interpolation = "Linear"

# [[binding]]
# input = "PadDpadDown"
# when = "long"
# action = "reset_pose"

# [[binding]]
# input = "PadGuide"
# when = "long"
# action = "model"
# A model path as the host's registered models name it (or its "Name"), shown in the
# current model's place.
# model = "models/brio/brio.model"

# [[binding]]
# input = "PadStart"
# action = "profile"
# A profile's name, or "next": the profile after the one in force (after the last, the
# base settings), in force by hand until the current model changes.
# profile = "next"

# [profile.Aster]
# This profile is in force while the current model's "ModelId", "Name" or "ModelPath", as
# the host lists it, equals one of these.
# models = ["Aster"]
# Inside a profile, any of [profile.NAME.dead_zone], [profile.NAME.parameters],
# [profile.NAME.shape."ID"], [profile.NAME.derived."ID"] and [[profile.NAME.binding]]:
# each table given replaces the base file's table of that name while the profile is in force.
)";

// Compares the whole text, blanks and line ends included, so an intended change to a declaration's
// wording or default has to be made in TEMPLATE as well. The tests below read
// `settings_template()` itself and check what it means, not how it is worded.
TEST(SettingsTemplate, IsTheTextUsersHave) { EXPECT_EQ(vorivaver::settings_template(), TEMPLATE); }

// The template's text with its settings uncommented: with `examples`, the example tables
// too (their headers and keys), else only the settings of the tables that are there.
std::string uncommented(bool examples, int& settings) {
    // `settings` is only ever added to, so the caller has to start it at 0 to get the number of
    // lines uncommented.
    std::istringstream lines{std::string(vorivaver::settings_template())};
    std::string text;
    // True from a commented header until the next live one. Keys look the same in both kinds of
    // table, so this is what tells an example's `# curve = 1.0` from a setting such as `# axes =
    // 0.0`.
    bool in_example = false;
    for (std::string line; std::getline(lines, line);) {
        // A live header ends the examples before it: `[bindings]` follows the shape and derived
        // examples, and without this reset face_button_motions and long_press would be taken for
        // example keys and left out.
        if (line.starts_with("[")) in_example = false;
        // A header alone on its line: a comment may name tables too.
        if (std::regex_match(line, std::regex(R"(# \[\[?[^ ,]+\]\]?)"))) {
            // Set even when examples are not wanted, since the keys below must then stay
            // commented. Were they uncommented without their header, they would land in the live
            // table above, as `invert` would in [parameters].
            in_example = true;
            // Drops the two characters "# ". Headers are not counted as settings.
            if (examples) line.erase(0, 2);
        } else if (std::regex_match(line, std::regex("# [a-z_]+ = .*")) && (examples || !in_example)) {
            // The pattern wants one lower-case word directly before " = ", so prose stays a
            // comment, even where it shows an assignment, as the line with `"Axis 4" = 0.1` does.
            line.erase(0, 2);
            // Counts lines, not names: `sticks` stands in both [dead_zone] and [parameters] and
            // counts twice.
            ++settings;
        }
        // Every line is kept, changed or not, so a line number in a syntax error or a refusal is
        // also the line in the template.
        text += line + "\n";
    }
    return text;
}

// A default written in the template that differs from the one in Settings fails here, though the
// text alone would still look right.
TEST(SettingsTemplate, WithEverySettingUncommentedReadsAsTheDefaults) {
    int settings = 0;
    const std::string text = uncommented(false, settings);
    // The count guards the pattern in `uncommented`: a setting it failed to match would stay a
    // comment, keep its default and pass the comparison below unnoticed.
    EXPECT_EQ(settings, 12) << "prefer, ignore, sticks, axes, language, redraws_per_second, standard, sticks, battery, motion, "
                               "face_button_motions, long_press";
    const auto reading = vorivaver::read_settings(text, Settings{});
    EXPECT_FALSE(reading.syntax_error) << reading.syntax_error->reason;
    // `front()` needs an element, and the message is evaluated only when the list is not empty.
    EXPECT_TRUE(reading.refused.empty()) << reading.refused.front().setting;
    Settings defaults;
    // Uncommenting the language line states a language, so the expected settings have to state it
    // too. Everything else is compared with Settings{} as it stands.
    defaults.window.language = vorivaver::DEFAULT_LANGUAGE;  // said, as the default
    EXPECT_EQ(reading.settings, defaults);
}

// Here the example tables are read as well, on top of the ordinary settings, so the whole template
// has to be valid as one file.
TEST(SettingsTemplate, ItsExamplesUncommentedReadAsWhatTheyShow) {
    int settings = 0;
    const auto reading = vorivaver::read_settings(uncommented(true, settings), Settings{});
    EXPECT_FALSE(reading.syntax_error) << reading.syntax_error->reason;
    EXPECT_TRUE(reading.refused.empty()) << reading.refused.front().setting << " " << reading.refused.front().reason;
    // Twelve settings as in the test above, five lines of the shape and four of the derived
    // parameter; with the bindings and the profile that makes 70.
    EXPECT_EQ(settings, 12 + 5 + 4 + 48 + 1) << "the 48 lines of the 11 bindings, then the profile's models";
    // Only `range` is named, so the example's invert, curve, full_at and ramp have to equal the
    // values a Shape starts with. An example showing another value for one of them would fail
    // here.
    EXPECT_EQ(reading.settings.shape, (std::map<std::string, vorivaver::Shape, std::less<>>{
                                          {"LStickX", {.range = vorivaver::ValueRange{-1.0, 1.0}}}}));
    // `combine` is left out in the same way: the example's "difference" has to be what a
    // Derivation starts with. The order in `from` matters, as the difference is first minus
    // second.
    EXPECT_EQ(reading.settings.derived,
              (std::map<std::string, vorivaver::Derivation, std::less<>>{
                  {"Lean", {.from = {"PadRightTrigger", "PadLeftTrigger"}, .above = 0.5, .hysteresis = 0.05}}}));
    // An example of each action, each a binding that can act.
    ASSERT_EQ(reading.settings.binding.size(), 11u);
    std::set<vorivaver::BindingAction> actions;
    // Reading without a refusal is not enough for a binding: `binding_mistake` is asked too, about
    // each binding as a whole. The input in the message tells which example failed.
    for (const auto& binding : reading.settings.binding) {
        EXPECT_TRUE(binding.refused.empty()) << binding.input;
        EXPECT_EQ(vorivaver::binding_mistake(binding), std::nullopt) << binding.input;
        // Dereferenced without a check, which relies on every [[binding]] example having an action
        // line.
        actions.insert(*binding.action);
    }
    // One fewer than the bindings, because PadA and PadB both show "expression" and the set keeps
    // it once. A new action needs an example of its own and a higher number here.
    EXPECT_EQ(actions.size(), 10u);
    ASSERT_EQ(reading.settings.profile.size(), 1u);
    // The name comes from the header `[profile.Aster]`, not from a key.
    EXPECT_EQ(reading.settings.profile[0].first, "Aster");
    // Equality with only `models` set also shows that the closing comment, which names tables such
    // as [profile.NAME.dead_zone], was not taken for headers: its lines hold blanks or commas,
    // which the header pattern excludes.
    EXPECT_EQ(reading.settings.profile[0].second, vorivaver::ProfileSettings{.models = {"Aster"}});
}

}  // namespace
