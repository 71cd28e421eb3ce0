// What a Gamepad takes from its SDL joystick: identity, profile, and releasing it at the end.
#include "gamepad/gamepad.hpp"
#include "virtual_joystick.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using testsupport::VirtualJoystick;
using vorivaver::Gamepad;

constexpr const char* GROUP = "vORivaver";

class GamepadJoystick : public ::testing::Test {};

TEST_F(GamepadJoystick, IdentityAndProfileComeFromTheJoystick) {
    VirtualJoystick joystick({.name = "PS4 Controller", .axes = 2, .buttons = 3, .hats = 1});
    const Gamepad pad(joystick.open_reader(), GROUP);

    EXPECT_EQ(pad.name, "PS4 Controller");
    EXPECT_EQ(pad.guid, vorivaver::guid_text(SDL_JoystickGetDeviceGUID(joystick.device_index())));
    EXPECT_EQ(pad.guid.size(), 32u);
    EXPECT_EQ(pad.power, "unknown");
    EXPECT_EQ(&pad.config, &vorivaver::oSConfig::PS4ControllerConfig);
    EXPECT_EQ(pad.axis.size(), 2u);
    EXPECT_EQ(pad.btns.size(), 3u);
    EXPECT_EQ(pad.hats.size(), 1u);
    EXPECT_TRUE(pad.balls.empty());
    EXPECT_EQ(pad.preAxis, (std::vector<std::optional<double>>(2)));
    EXPECT_EQ(pad.preBtns, (std::vector<std::optional<int>>(3)));
    EXPECT_EQ(pad.preHats, (std::vector<std::optional<vorivaver::IntPair>>(1)));
}

TEST_F(GamepadJoystick, JoystickIsClosedWhenTheGamepadGoes) {
    VirtualJoystick joystick({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    {
        const Gamepad pad(joystick.open_reader(), GROUP);
        ASSERT_NE(SDL_JoystickFromInstanceID(joystick.instance_id()), nullptr);
    }
    EXPECT_EQ(SDL_JoystickFromInstanceID(joystick.instance_id()), nullptr);
}

TEST_F(GamepadJoystick, MissingJoystickIsRefusedWithAClearError) {
    EXPECT_THROW(Gamepad(nullptr, GROUP), std::invalid_argument);
}

TEST(PowerWord, EveryLevelHasItsLowerCaseWord) {
    const struct {
        SDL_JoystickPowerLevel level;
        std::string_view word;
    } cases[] = {
        {SDL_JOYSTICK_POWER_UNKNOWN, "unknown"}, {SDL_JOYSTICK_POWER_EMPTY, "empty"},
        {SDL_JOYSTICK_POWER_LOW, "low"},         {SDL_JOYSTICK_POWER_MEDIUM, "medium"},
        {SDL_JOYSTICK_POWER_FULL, "full"},       {SDL_JOYSTICK_POWER_WIRED, "wired"},
        {SDL_JOYSTICK_POWER_MAX, "max"},
    };
    for (const auto& c : cases) EXPECT_EQ(vorivaver::power_word(c.level), c.word) << int{c.level};
}

}  // namespace
