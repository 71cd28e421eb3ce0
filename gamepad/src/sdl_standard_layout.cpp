// SdlJoystick's standard layout: the same joystick opened through SDL's game controller layer.
#include "gamepad/joystick_reader.hpp"

#include "gamepad/controller_mappings.hpp"

#include "ombrixapi/log.hpp"

#include <string>

namespace vorivaver {
namespace {

int device_index(SDL_JoystickID instance) {
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index)
        if (SDL_JoystickGetDeviceInstanceID(index) == instance) return index;
    return -1;
}

}  // namespace

bool SdlJoystick::open_standard_layout() {
    if (controller_) return true;
    if (!controller_layer_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            ombrixapi::log_line(std::string("SDL_InitSubSystem (game controllers) failed: ") + SDL_GetError());
            return false;
        }
        controller_layer_ = true;
    }
    add_extra_mappings();
    const int index = device_index(SDL_JoystickInstanceID(joystick_));
    if (index < 0 || !SDL_IsGameController(index)) return false;
    controller_ = SDL_GameControllerOpen(index);
    if (!controller_) ombrixapi::log_line(std::string("SDL_GameControllerOpen failed: ") + SDL_GetError());
    return controller_ != nullptr;
}

bool SdlJoystick::exists(const SDL_GameControllerButtonBind& bind) const {
    switch (bind.bindType) {
        case SDL_CONTROLLER_BINDTYPE_AXIS: return bind.value.axis < SDL_JoystickNumAxes(joystick_);
        case SDL_CONTROLLER_BINDTYPE_BUTTON: return bind.value.button < SDL_JoystickNumButtons(joystick_);
        case SDL_CONTROLLER_BINDTYPE_HAT: return bind.value.hat.hat < SDL_JoystickNumHats(joystick_);
        case SDL_CONTROLLER_BINDTYPE_NONE: break;
    }
    return false;
}

bool SdlJoystick::has_standard_axis(SDL_GameControllerAxis axis) const {
    return controller_ && SDL_GameControllerHasAxis(controller_, axis) &&
           exists(SDL_GameControllerGetBindForAxis(controller_, axis));
}

bool SdlJoystick::has_standard_button(SDL_GameControllerButton button) const {
    return controller_ && SDL_GameControllerHasButton(controller_, button) &&
           exists(SDL_GameControllerGetBindForButton(controller_, button));
}

std::int16_t SdlJoystick::standard_axis(SDL_GameControllerAxis axis) const {
    return controller_ ? SDL_GameControllerGetAxis(controller_, axis) : 0;
}

std::uint8_t SdlJoystick::standard_button(SDL_GameControllerButton button) const {
    return controller_ ? SDL_GameControllerGetButton(controller_, button) : 0;
}

bool SdlJoystick::has_sensor(SDL_SensorType type) const {
    return controller_ && SDL_GameControllerHasSensor(controller_, type);
}

bool SdlJoystick::enable_sensor(SDL_SensorType type, bool on) {
    if (!controller_) return false;
    if (SDL_GameControllerSetSensorEnabled(controller_, type, on ? SDL_TRUE : SDL_FALSE) == 0) return true;
    ombrixapi::log_line(std::string("SDL_GameControllerSetSensorEnabled failed: ") + SDL_GetError());
    return false;
}

std::optional<SensorReading> SdlJoystick::sensor(SDL_SensorType type) const {
    SensorReading values{};
    if (!controller_ || SDL_GameControllerGetSensorData(controller_, type, values.data(), 3) != 0) return std::nullopt;
    return values;
}

bool SdlJoystick::has_touchpad() const { return controller_ && SDL_GameControllerGetNumTouchpads(controller_) > 0; }

TouchFinger SdlJoystick::touch_finger() const {
    Uint8 state = 0;
    TouchFinger finger;
    float pressure = 0.0F;
    if (!controller_ ||
        SDL_GameControllerGetTouchpadFinger(controller_, 0, 0, &state, &finger.x, &finger.y, &pressure) != 0)
        return {};
    finger.down = state != 0;
    return finger;
}

}  // namespace vorivaver
