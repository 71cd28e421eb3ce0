// The controller profiles: which profile a joystick name gets and what each lookup answers.
#include "gamepad/os_config.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vorivaver::oSConfig;
using Names = std::vector<std::string_view>;

struct ProfileCase {
    std::string joystick_name;
    const GameControllerConfig* profile;
    std::string_view profile_name;
    Names axes;
    Names buttons;
    Names hats;
};

const Names SWITCH_PRO_AXES = {"LStickX", "LStickY", "RStickX", "RStickY", "LTrigger", "RTrigger"};
const Names SWITCH_PRO_BUTTONS = {"RButtonRight",  "RButtonBottom", "RButtonTop",    "RButtonLeft",
                                  "LOptionButton", "HomeButton",    "ROptionButton", "L3Button",
                                  "R3Button",      "L1Button",      "R1Button",      "LButtonTop",
                                  "LButtonBottom", "LButtonLeft",   "LButtonRight",  "CaptureButton"};
const Names XBOX_AXES = {"LStickX", "LStickY", "LTrigger", "RStickX", "RStickY", "RTrigger"};
const Names XBOX_BUTTONS = {"RButtonBottom", "RButtonRight",  "RButtonLeft", "RButtonTop",
                            "L1Button",      "R1Button",      "LOptionButton", "ROptionButton",
                            "L3Button",      "R3Button",      "HomeButton"};
const Names PS4_AXES = {"LStickX", "LStickY", "RStickX", "RStickY", "LTrigger", "RTrigger"};
const Names PS4_BUTTONS = {"RButtonBottom", "RButtonRight",  "RButtonLeft",   "RButtonTop",
                           "LOptionButton", "HomeButton",    "ROptionButton", "L3Button",
                           "R3Button",      "L1Button",      "R1Button",      "LButtonTop",
                           "LButtonBottom", "LButtonLeft",   "LButtonRight",  "TouchPadButton"};
const Names PS5_AXES = {"LStickX", "LStickY", "LTrigger", "RStickX", "RStickY", "RTrigger"};
const Names PS5_BUTTONS = {"RButtonBottom", "RButtonRight", "RButtonLeft",   "RButtonTop",    "L1Button",
                           "R1Button",      "L2Button",     "R2Button",      "LOptionButton", "ROptionButton",
                           "HomeButton",    "L3Button",     "R3Button"};

const ProfileCase BASE = {"", &BaseControllerConfig, "Wireless Gamepad", {}, {}, {}};

std::vector<ProfileCase> profile_cases() {
    auto base_for = [](std::string joystick_name) {
        ProfileCase c = BASE;
        c.joystick_name = std::move(joystick_name);
        return c;
    };
    return {
        {"Nintendo Switch Pro Controller", &NintendoSwitchProControllerConfig, "Nintendo Switch Pro Controller",
         SWITCH_PRO_AXES, SWITCH_PRO_BUTTONS, {}},
        {"Xbox 360 Controller", &XboxControllerConfig, "Xbox 360 Controller", XBOX_AXES, XBOX_BUTTONS, {"Dpad"}},
        {"PS4 Controller", &PS4ControllerConfig, "PS4 Controller", PS4_AXES, PS4_BUTTONS, {}},
        {"Sony Interactive Entertainment Wireless Controller", &PS5ControllerConfig,
         "Sony Interactive Entertainment Wireless Controller", PS5_AXES, PS5_BUTTONS, {"Dpad"}},
        {"DualSense Wireless Controller", &PS4ControllerConfig, "PS4 Controller", PS4_AXES, PS4_BUTTONS, {}},
        base_for(""),
        base_for("Wireless Gamepad"),
        base_for("xbox 360 controller"),
        base_for("Xbox 360 Controller "),
        base_for("PS4 CONTROLLER"),
        base_for("DualSense Wireless Controller "),
        base_for("Nintendo Switch Pro"),
    };
}

// Every index from -1 to one past the end of `expected` (and of the longest list, so that a
// short list is not read past its end).
void expect_lookup(const GameControllerConfig& profile,
                   std::optional<std::string_view> (GameControllerConfig::*lookup)(int) const, const Names& expected,
                   const char* what) {
    const int last = std::max<int>(static_cast<int>(expected.size()), 16);
    for (int i = -1; i <= last; ++i) {
        const std::optional<std::string_view> want =
            i >= 0 && i < static_cast<int>(expected.size()) ? std::optional(expected[static_cast<std::size_t>(i)])
                                                             : std::nullopt;
        EXPECT_EQ((profile.*lookup)(i), want) << what << " " << i;
    }
}

TEST(ControllerProfiles, NameChoosesTheSharedProfileWhoseLookupsNameTheInputs) {
    for (const ProfileCase& c : profile_cases()) {
        SCOPED_TRACE("joystick name \"" + c.joystick_name + "\"");
        const GameControllerConfig& profile = getConfig(c.joystick_name);
        EXPECT_EQ(&profile, c.profile);
        EXPECT_EQ(profile.NAME, c.profile_name);
        expect_lookup(profile, &GameControllerConfig::named_axis, c.axes, "axis");
        expect_lookup(profile, &GameControllerConfig::named_button, c.buttons, "button");
        expect_lookup(profile, &GameControllerConfig::named_hat, c.hats, "hat");
        expect_lookup(profile, &GameControllerConfig::named_ball, {}, "ball");
    }
}

TEST(ControllerProfiles, MotionableButtonsAreTheFourRightFaceButtons) {
    EXPECT_EQ(Names(std::begin(GameControllerConfig::MOTIONABLE_BUTTONS),
                    std::end(GameControllerConfig::MOTIONABLE_BUTTONS)),
              (Names{"RButtonTop", "RButtonRight", "RButtonBottom", "RButtonLeft"}));
    for (std::string_view name : {"RButtonTop", "RButtonRight", "RButtonBottom", "RButtonLeft"}) {
        EXPECT_TRUE(is_motionable(name)) << name;
    }
    for (std::string_view name : {"LButtonTop", "RButtonTopX", "rbuttontop", "Button 3", ""}) {
        EXPECT_FALSE(is_motionable(name)) << name;
    }
}

}  // namespace
