#include "gamepad/joystick_reader.hpp"

#include <algorithm>

namespace vorivaver {

SdlJoystick::SdlJoystick(SDL_Joystick* joystick) : joystick_(joystick) {}

SdlJoystick::~SdlJoystick() {
    if (controller_) SDL_GameControllerClose(controller_);
    SDL_JoystickClose(joystick_);
    if (controller_layer_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string SdlJoystick::name() const {
    const char* text = SDL_JoystickName(joystick_);
    return text ? text : "";
}

std::string SdlJoystick::guid() const { return guid_text(SDL_JoystickGetGUID(joystick_)); }

std::string SdlJoystick::power() const { return std::string(power_word(SDL_JoystickCurrentPowerLevel(joystick_))); }

bool SdlJoystick::attached() const { return SDL_JoystickGetAttached(joystick_) == SDL_TRUE; }

std::int32_t SdlJoystick::instance_id() const { return SDL_JoystickInstanceID(joystick_); }

// SDL answers -1 for a joystick it no longer knows; that joystick has no inputs.
int SdlJoystick::num_axes() const { return std::max(SDL_JoystickNumAxes(joystick_), 0); }
int SdlJoystick::num_buttons() const { return std::max(SDL_JoystickNumButtons(joystick_), 0); }
int SdlJoystick::num_hats() const { return std::max(SDL_JoystickNumHats(joystick_), 0); }
int SdlJoystick::num_balls() const { return std::max(SDL_JoystickNumBalls(joystick_), 0); }

std::int16_t SdlJoystick::axis(int index) const { return SDL_JoystickGetAxis(joystick_, index); }
std::uint8_t SdlJoystick::button(int index) const { return SDL_JoystickGetButton(joystick_, index); }
std::uint8_t SdlJoystick::hat(int index) const { return SDL_JoystickGetHat(joystick_, index); }

std::pair<int, int> SdlJoystick::ball(int index) {
    int dx = 0;
    int dy = 0;
    if (SDL_JoystickGetBall(joystick_, index, &dx, &dy) != 0) return {0, 0};
    return {dx, dy};
}

std::string guid_text(SDL_JoystickGUID guid) {
    char text[33];
    SDL_JoystickGetGUIDString(guid, text, sizeof text);
    return text;
}

std::string_view power_word(SDL_JoystickPowerLevel level) {
    switch (level) {
    case SDL_JOYSTICK_POWER_EMPTY: return "empty";
    case SDL_JOYSTICK_POWER_LOW: return "low";
    case SDL_JOYSTICK_POWER_MEDIUM: return "medium";
    case SDL_JOYSTICK_POWER_FULL: return "full";
    case SDL_JOYSTICK_POWER_WIRED: return "wired";
    case SDL_JOYSTICK_POWER_MAX: return "max";
    case SDL_JOYSTICK_POWER_UNKNOWN: break;
    }
    return "unknown";
}

}  // namespace vorivaver
