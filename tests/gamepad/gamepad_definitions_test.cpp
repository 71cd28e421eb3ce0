// The live parameter definitions of a Gamepad, and which ids its inputs are published under.
#include "gamepad/gamepad.hpp"
#include "virtual_joystick.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::VirtualJoystick;
using testsupport::PadLayout;
using ombrixapi::LiveParameter;
using ombrixapi::Number;
using vorivaver::Gamepad;

constexpr const char* GROUP = "vORivaver";
using Ids = std::vector<std::string>;

using GamepadDefinitions = ::testing::Test;

Ids ids_of(const std::vector<LiveParameter>& definitions) {
    Ids ids;
    for (const LiveParameter& d : definitions) ids.push_back(d.id);
    return ids;
}

Ids ids_of(const std::vector<ombrixapi::LiveParameterValue>& values) {
    Ids ids;
    for (const auto& v : values) ids.push_back(v.id);
    return ids;
}

TEST_F(GamepadDefinitions, XboxPadGetsNamedThenGenericDefinitionsWithWholeNumberRanges) {
    VirtualJoystick joystick({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    const Gamepad pad(joystick.open_reader(), GROUP);

    const std::vector<LiveParameter> definitions = pad.live_parameters();

    EXPECT_EQ(ids_of(definitions),
              (Ids{"LStickX",       "LStickY",       "LTrigger",    "RStickX",    "RStickY",   "RTrigger",
                   "RButtonBottom", "RButtonRight",  "RButtonLeft", "RButtonTop", "L1Button",  "R1Button",
                   "LOptionButton", "ROptionButton", "L3Button",    "R3Button",   "HomeButton", "DpadX",
                   "DpadY",         "Axis 0",        "Axis 1",      "Axis 2",     "Axis 3",    "Axis 4",
                   "Axis 5",        "Button 0",      "Button 1",    "Button 2",   "Button 3",  "Button 4",
                   "Button 5",      "Button 6",      "Button 7",    "Button 8",   "Button 9",  "Button 10",
                   "HatX 0",        "HatY 0"}));
    // Buttons are the named entries 6 to 16 and the generic entries 25 to 35.
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const bool button = (i >= 6 && i <= 16) || (i >= 25 && i <= 35);
        const LiveParameter expected{.id = definitions[i].id,
                                     .group = "vORivaver",
                                     .base = Number{std::int64_t{0}},
                                     .max = Number{std::int64_t{1}},
                                     .min = Number{std::int64_t{button ? 0 : -1}},
                                     .repeat = false};
        EXPECT_EQ(definitions[i], expected) << definitions[i].id;
    }
}

struct IdCase {
    const char* what;
    PadLayout pad;
    Ids definitions;
    Ids first_changes;  // every input, since nothing was read before
};

TEST_F(GamepadDefinitions, InputsTheProfileDoesNotNameHaveGenericIdsOnly) {
    const IdCase cases[] = {
        {"a name that matches no profile",
         {.name = "Generic USB Joystick", .axes = 2, .buttons = 2, .hats = 1},
         {"Axis 0", "Axis 1", "Button 0", "Button 1", "HatX 0", "HatY 0"},
         {"Axis 0", "Axis 1", "HatX 0", "HatY 0", "Button 0", "Button 1"}},
        {"more inputs than the profile names",
         {.name = "Xbox 360 Controller", .axes = 7, .buttons = 12, .hats = 2},
         {"LStickX",  "LStickY",  "LTrigger",  "RStickX",   "RStickY",   "RTrigger",  "RButtonBottom",
          "RButtonRight", "RButtonLeft", "RButtonTop", "L1Button", "R1Button", "LOptionButton", "ROptionButton",
          "L3Button", "R3Button", "HomeButton", "DpadX",    "DpadY",     "Axis 0",    "Axis 1",
          "Axis 2",   "Axis 3",   "Axis 4",    "Axis 5",    "Axis 6",    "Button 0",  "Button 1",
          "Button 2", "Button 3", "Button 4",  "Button 5",  "Button 6",  "Button 7",  "Button 8",
          "Button 9", "Button 10", "Button 11", "HatX 0",   "HatY 0",    "HatX 1",    "HatY 1"},
         {"Axis 0",  "LStickX",  "Axis 1",  "LStickY",  "Axis 2",   "LTrigger", "Axis 3",   "RStickX",
          "Axis 4",  "RStickY",  "Axis 5",  "RTrigger", "Axis 6",   "HatX 0",   "HatY 0",   "DpadX",
          "DpadY",   "HatX 1",   "HatY 1",  "Button 0", "RButtonBottom", "Button 1", "RButtonRight", "Button 2",
          "RButtonLeft", "Button 3", "RButtonTop", "Button 4", "L1Button", "Button 5", "R1Button", "Button 6",
          "LOptionButton", "Button 7", "ROptionButton", "Button 8", "L3Button", "Button 9", "R3Button",
          "Button 10", "HomeButton", "Button 11"}},
        {"fewer inputs than the profile names, on a profile without a hat name",
         {.name = "PS4 Controller", .axes = 1, .buttons = 2, .hats = 1},
         {"LStickX", "RButtonBottom", "RButtonRight", "Axis 0", "Button 0", "Button 1", "HatX 0", "HatY 0"},
         {"Axis 0", "LStickX", "HatX 0", "HatY 0", "Button 0", "RButtonBottom", "Button 1", "RButtonRight"}},
        {"no inputs at all", {.name = "Xbox 360 Controller"}, {}, {}},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualJoystick joystick(c.pad);
        const Gamepad pad(joystick.open_reader(), GROUP);
        EXPECT_EQ(ids_of(pad.live_parameters()), c.definitions);
        EXPECT_EQ(ids_of(pad.updated_live_parameter_values()), c.first_changes);
    }
}

}  // namespace
