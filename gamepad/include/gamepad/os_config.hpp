#pragma once
// oSConfig: the controller profiles. A profile names the inputs of one controller model,
// indexed by SDL's numbering for that model; `getConfig` picks the profile by the name
// SDL reports. All profiles are program-wide constants.

#include <optional>
#include <span>
#include <string_view>

namespace vorivaver::oSConfig {

/// The base profile; every controller whose name matches no other profile gets it.
/// It names no input. The four lookups return the name at `index` in this profile's
/// list, or nothing for a negative index or one past the end.
struct GameControllerConfig {
    std::string_view NAME;
    std::span<const std::string_view> AXIS_NAME;
    std::span<const std::string_view> BUTTON_NAME;
    std::span<const std::string_view> HAT_NAME;
    std::span<const std::string_view> BALL_NAME;

    static constexpr std::string_view L_STICK_X_NAME = "LStickX";
    static constexpr std::string_view L_STICK_Y_NAME = "LStickY";
    static constexpr std::string_view R_STICK_X_NAME = "RStickX";
    static constexpr std::string_view R_STICK_Y_NAME = "RStickY";
    static constexpr std::string_view L_TRIGGER_NAME = "LTrigger";
    static constexpr std::string_view R_TRIGGER_NAME = "RTrigger";
    static constexpr std::string_view HOME_BUTTON_NAME = "HomeButton";
    static constexpr std::string_view L_OPTION_BUTTON_NAME = "LOptionButton";
    static constexpr std::string_view R_OPTION_BUTTON_NAME = "ROptionButton";
    static constexpr std::string_view L_BUTTON_TOP_NAME = "LButtonTop";
    static constexpr std::string_view L_BUTTON_RIGHT_NAME = "LButtonRight";
    static constexpr std::string_view L_BUTTON_BOTTOM_NAME = "LButtonBottom";
    static constexpr std::string_view L_BUTTON_LEFT_NAME = "LButtonLeft";
    static constexpr std::string_view L1_BUTTON_NAME = "L1Button";
    static constexpr std::string_view L2_BUTTON_NAME = "L2Button";
    static constexpr std::string_view L3_BUTTON_NAME = "L3Button";
    static constexpr std::string_view R_BUTTON_TOP_NAME = "RButtonTop";
    static constexpr std::string_view R_BUTTON_RIGHT_NAME = "RButtonRight";
    static constexpr std::string_view R_BUTTON_BOTTOM_NAME = "RButtonBottom";
    static constexpr std::string_view R_BUTTON_LEFT_NAME = "RButtonLeft";
    static constexpr std::string_view R1_BUTTON_NAME = "R1Button";
    static constexpr std::string_view R2_BUTTON_NAME = "R2Button";
    static constexpr std::string_view R3_BUTTON_NAME = "R3Button";
    static constexpr std::string_view D_PAD_NAME = "Dpad";

    /// The four right-hand face buttons, whose presses start host motions of that name.
    static constexpr std::string_view MOTIONABLE_BUTTONS[] = {R_BUTTON_TOP_NAME, R_BUTTON_RIGHT_NAME,
                                                              R_BUTTON_BOTTOM_NAME, R_BUTTON_LEFT_NAME};

    std::optional<std::string_view> named_axis(int index) const;
    std::optional<std::string_view> named_button(int index) const;
    std::optional<std::string_view> named_hat(int index) const;
    std::optional<std::string_view> named_ball(int index) const;
};

/// The five profiles, each a single constant; `getConfig` hands out references to them.
extern const GameControllerConfig BaseControllerConfig;  // NAME "Wireless Gamepad"
extern const GameControllerConfig NintendoSwitchProControllerConfig;
extern const GameControllerConfig XboxControllerConfig;
extern const GameControllerConfig PS4ControllerConfig;
extern const GameControllerConfig PS5ControllerConfig;

/// The profile for a joystick name: exact, case-sensitive match against the four
/// controller names, "DualSense Wireless Controller" gives the PS4 profile, anything else
/// the base profile.
const GameControllerConfig& getConfig(std::string_view controllerName);

/// Whether `name` is one of `MOTIONABLE_BUTTONS`.
bool is_motionable(std::string_view name);

}  // namespace vorivaver::oSConfig
