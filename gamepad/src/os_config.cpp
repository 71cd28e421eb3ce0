#include "gamepad/os_config.hpp"

#include <algorithm>

namespace vorivaver::oSConfig {

namespace {

using Base = GameControllerConfig;

std::optional<std::string_view> name_at(std::span<const std::string_view> names, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return std::nullopt;
    return names[static_cast<std::size_t>(index)];
}

constexpr std::string_view SWITCH_PRO_AXES[] = {Base::L_STICK_X_NAME, Base::L_STICK_Y_NAME, Base::R_STICK_X_NAME,
                                                Base::R_STICK_Y_NAME, Base::L_TRIGGER_NAME, Base::R_TRIGGER_NAME};
constexpr std::string_view SWITCH_PRO_BUTTONS[] = {
    Base::R_BUTTON_RIGHT_NAME, Base::R_BUTTON_BOTTOM_NAME, Base::R_BUTTON_TOP_NAME,   Base::R_BUTTON_LEFT_NAME,
    Base::L_OPTION_BUTTON_NAME, Base::HOME_BUTTON_NAME,    Base::R_OPTION_BUTTON_NAME, Base::L3_BUTTON_NAME,
    Base::R3_BUTTON_NAME,       Base::L1_BUTTON_NAME,      Base::R1_BUTTON_NAME,       Base::L_BUTTON_TOP_NAME,
    Base::L_BUTTON_BOTTOM_NAME, Base::L_BUTTON_LEFT_NAME,  Base::L_BUTTON_RIGHT_NAME,  "CaptureButton"};

constexpr std::string_view XBOX_AXES[] = {Base::L_STICK_X_NAME, Base::L_STICK_Y_NAME, Base::L_TRIGGER_NAME,
                                          Base::R_STICK_X_NAME, Base::R_STICK_Y_NAME, Base::R_TRIGGER_NAME};
constexpr std::string_view XBOX_BUTTONS[] = {
    Base::R_BUTTON_BOTTOM_NAME, Base::R_BUTTON_RIGHT_NAME, Base::R_BUTTON_LEFT_NAME,   Base::R_BUTTON_TOP_NAME,
    Base::L1_BUTTON_NAME,       Base::R1_BUTTON_NAME,      Base::L_OPTION_BUTTON_NAME, Base::R_OPTION_BUTTON_NAME,
    Base::L3_BUTTON_NAME,       Base::R3_BUTTON_NAME,      Base::HOME_BUTTON_NAME};

constexpr std::string_view PS4_AXES[] = {Base::L_STICK_X_NAME, Base::L_STICK_Y_NAME, Base::R_STICK_X_NAME,
                                         Base::R_STICK_Y_NAME, Base::L_TRIGGER_NAME, Base::R_TRIGGER_NAME};
constexpr std::string_view PS4_BUTTONS[] = {
    Base::R_BUTTON_BOTTOM_NAME, Base::R_BUTTON_RIGHT_NAME, Base::R_BUTTON_LEFT_NAME,   Base::R_BUTTON_TOP_NAME,
    Base::L_OPTION_BUTTON_NAME, Base::HOME_BUTTON_NAME,    Base::R_OPTION_BUTTON_NAME, Base::L3_BUTTON_NAME,
    Base::R3_BUTTON_NAME,       Base::L1_BUTTON_NAME,      Base::R1_BUTTON_NAME,       Base::L_BUTTON_TOP_NAME,
    Base::L_BUTTON_BOTTOM_NAME, Base::L_BUTTON_LEFT_NAME,  Base::L_BUTTON_RIGHT_NAME,  "TouchPadButton"};

constexpr std::string_view PS5_AXES[] = {Base::L_STICK_X_NAME, Base::L_STICK_Y_NAME, Base::L_TRIGGER_NAME,
                                         Base::R_STICK_X_NAME, Base::R_STICK_Y_NAME, Base::R_TRIGGER_NAME};
constexpr std::string_view PS5_BUTTONS[] = {
    Base::R_BUTTON_BOTTOM_NAME, Base::R_BUTTON_RIGHT_NAME, Base::R_BUTTON_LEFT_NAME,   Base::R_BUTTON_TOP_NAME,
    Base::L1_BUTTON_NAME,       Base::R1_BUTTON_NAME,      Base::L2_BUTTON_NAME,       Base::R2_BUTTON_NAME,
    Base::L_OPTION_BUTTON_NAME, Base::R_OPTION_BUTTON_NAME, Base::HOME_BUTTON_NAME,   Base::L3_BUTTON_NAME,
    Base::R3_BUTTON_NAME};

constexpr std::string_view D_PAD_ONLY[] = {Base::D_PAD_NAME};
constexpr std::span<const std::string_view> NO_NAMES{};

}  // namespace

std::optional<std::string_view> GameControllerConfig::named_axis(int index) const { return name_at(AXIS_NAME, index); }
std::optional<std::string_view> GameControllerConfig::named_button(int index) const {
    return name_at(BUTTON_NAME, index);
}
std::optional<std::string_view> GameControllerConfig::named_hat(int index) const { return name_at(HAT_NAME, index); }
std::optional<std::string_view> GameControllerConfig::named_ball(int index) const { return name_at(BALL_NAME, index); }

// constinit: users in other files may read the profiles during their own static set-up.
constinit const GameControllerConfig BaseControllerConfig{.NAME = "Wireless Gamepad",
                                                          .AXIS_NAME = NO_NAMES,
                                                          .BUTTON_NAME = NO_NAMES,
                                                          .HAT_NAME = NO_NAMES,
                                                          .BALL_NAME = NO_NAMES};
constinit const GameControllerConfig NintendoSwitchProControllerConfig{.NAME = "Nintendo Switch Pro Controller",
                                                                       .AXIS_NAME = SWITCH_PRO_AXES,
                                                                       .BUTTON_NAME = SWITCH_PRO_BUTTONS,
                                                                       .HAT_NAME = NO_NAMES,
                                                                       .BALL_NAME = NO_NAMES};
constinit const GameControllerConfig XboxControllerConfig{.NAME = "Xbox 360 Controller",
                                                          .AXIS_NAME = XBOX_AXES,
                                                          .BUTTON_NAME = XBOX_BUTTONS,
                                                          .HAT_NAME = D_PAD_ONLY,
                                                          .BALL_NAME = NO_NAMES};
constinit const GameControllerConfig PS4ControllerConfig{.NAME = "PS4 Controller",
                                                         .AXIS_NAME = PS4_AXES,
                                                         .BUTTON_NAME = PS4_BUTTONS,
                                                         .HAT_NAME = NO_NAMES,
                                                         .BALL_NAME = NO_NAMES};
constinit const GameControllerConfig PS5ControllerConfig{.NAME = "Sony Interactive Entertainment Wireless Controller",
                                                         .AXIS_NAME = PS5_AXES,
                                                         .BUTTON_NAME = PS5_BUTTONS,
                                                         .HAT_NAME = D_PAD_ONLY,
                                                         .BALL_NAME = NO_NAMES};

const GameControllerConfig& getConfig(std::string_view controllerName) {
    for (const GameControllerConfig* profile : {&NintendoSwitchProControllerConfig, &XboxControllerConfig,
                                                &PS4ControllerConfig, &PS5ControllerConfig}) {
        if (controllerName == profile->NAME) return *profile;
    }
    // Deliberately the PS4 profile, not the PS5 one.
    if (controllerName == "DualSense Wireless Controller") return PS4ControllerConfig;
    return BaseControllerConfig;
}

bool is_motionable(std::string_view name) {
    return std::ranges::find(GameControllerConfig::MOTIONABLE_BUTTONS, name) !=
           std::ranges::end(GameControllerConfig::MOTIONABLE_BUTTONS);
}

}  // namespace vorivaver::oSConfig
