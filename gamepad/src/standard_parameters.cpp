#include "gamepad/standard_parameters.hpp"

#include "gamepad/dead_zones.hpp"
#include "ombrixapi/log.hpp"

#include <string_view>

namespace vorivaver {
namespace {

struct NamedAxis {
    std::string_view id;
    SDL_GameControllerAxis axis;
};
struct NamedButton {
    std::string_view id;
    SDL_GameControllerButton button;
};

constexpr NamedAxis AXES[] = {
    {"PadLeftX", SDL_CONTROLLER_AXIS_LEFTX},
    {"PadLeftY", SDL_CONTROLLER_AXIS_LEFTY},
    {"PadRightX", SDL_CONTROLLER_AXIS_RIGHTX},
    {"PadRightY", SDL_CONTROLLER_AXIS_RIGHTY},
    {"PadLeftTrigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT},
    {"PadRightTrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
};

constexpr NamedButton BUTTONS[] = {
    {"PadA", SDL_CONTROLLER_BUTTON_A},
    {"PadB", SDL_CONTROLLER_BUTTON_B},
    {"PadX", SDL_CONTROLLER_BUTTON_X},
    {"PadY", SDL_CONTROLLER_BUTTON_Y},
    {"PadBack", SDL_CONTROLLER_BUTTON_BACK},
    {"PadGuide", SDL_CONTROLLER_BUTTON_GUIDE},
    {"PadStart", SDL_CONTROLLER_BUTTON_START},
    {"PadLeftStick", SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {"PadRightStick", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {"PadLeftShoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {"PadRightShoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {"PadDpadUp", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"PadDpadDown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"PadDpadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"PadDpadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {"PadMisc1", SDL_CONTROLLER_BUTTON_MISC1},
    {"PadPaddle1", SDL_CONTROLLER_BUTTON_PADDLE1},
    {"PadPaddle2", SDL_CONTROLLER_BUTTON_PADDLE2},
    {"PadPaddle3", SDL_CONTROLLER_BUTTON_PADDLE3},
    {"PadPaddle4", SDL_CONTROLLER_BUTTON_PADDLE4},
    {"PadTouchpad", SDL_CONTROLLER_BUTTON_TOUCHPAD},
};

// SDL's triggers run 0..32767.
constexpr double TRIGGER_FULL = 32767.0;

// The stick partner of an axis of the standard layout.
SDL_GameControllerAxis partner(SDL_GameControllerAxis axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return SDL_CONTROLLER_AXIS_LEFTY;
        case SDL_CONTROLLER_AXIS_LEFTY: return SDL_CONTROLLER_AXIS_LEFTX;
        case SDL_CONTROLLER_AXIS_RIGHTX: return SDL_CONTROLLER_AXIS_RIGHTY;
        case SDL_CONTROLLER_AXIS_RIGHTY: return SDL_CONTROLLER_AXIS_RIGHTX;
        default: return SDL_CONTROLLER_AXIS_INVALID;
    }
}

bool is_x(SDL_GameControllerAxis axis) {
    return axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_RIGHTX;
}

}  // namespace

std::optional<std::pair<double, double>> standard_stick(const JoystickReader& reader, SDL_GameControllerAxis x_axis,
                                                        SDL_GameControllerAxis y_axis, double zone) {
    if (!reader.has_standard_axis(x_axis) || !reader.has_standard_axis(y_axis)) return std::nullopt;
    return dead_zone_stick(scale_axis(reader.standard_axis(x_axis)), scale_axis(reader.standard_axis(y_axis)), zone);
}

StandardParameters::StandardParameters(JoystickReader& reader) : reader_(reader) {
    if (!reader_.open_standard_layout()) {
        // The GUID, not the name: it is what a mapping line starts with, and it is printable.
        ombrixapi::log_line("Standard names: SDL has no game controller mapping for the controller with GUID " +
                            reader_.guid() + "; a line for it in gamecontrollerdb.txt in the data folder adds one");
        return;
    }
    for (const NamedAxis& named : AXES) {
        if (!reader_.has_standard_axis(named.axis)) continue;
        const bool trigger = partner(named.axis) == SDL_CONTROLLER_AXIS_INVALID;
        const auto kind = trigger ? Input::Kind::trigger : is_x(named.axis) ? Input::Kind::stick_x : Input::Kind::stick_y;
        inputs_.push_back({kind, named.axis});
        list_.add(std::string(named.id), trigger ? 0 : -1, 1, ParameterList::Kind::real);
    }
    for (const NamedButton& named : BUTTONS) {
        if (!reader_.has_standard_button(named.button)) continue;
        inputs_.push_back({Input::Kind::button, named.button});
        list_.add(std::string(named.id), 0, 1, ParameterList::Kind::whole);
    }
}

void StandardParameters::read(double stick_zone) {
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        const Input& input = inputs_[i];
        const auto axis = static_cast<SDL_GameControllerAxis>(input.sdl);
        switch (input.kind) {
            case Input::Kind::trigger: list_.set(i, reader_.standard_axis(axis) / TRIGGER_FULL); break;
            case Input::Kind::button:
                list_.set(i, reader_.standard_button(static_cast<SDL_GameControllerButton>(input.sdl)));
                break;
            case Input::Kind::stick_x:
            case Input::Kind::stick_y: {
                const SDL_GameControllerAxis other = partner(axis);
                if (!reader_.has_standard_axis(other)) {
                    list_.set(i, dead_zone_axis(scale_axis(reader_.standard_axis(axis)), stick_zone));
                    break;
                }
                const bool x = input.kind == Input::Kind::stick_x;
                const auto stick = standard_stick(reader_, x ? axis : other, x ? other : axis, stick_zone);
                list_.set(i, x ? stick->first : stick->second);
                break;
            }
        }
    }
}

}  // namespace vorivaver
