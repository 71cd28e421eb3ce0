#include "virtual_pad.hpp"

#include <memory>
#include <stdexcept>

namespace windowtest {
namespace {

void check(bool ok, const std::string& step) {
    if (!ok) throw std::runtime_error(step + " failed: " + SDL_GetError());
}

}  // namespace

VirtualPad::VirtualPad(const PadLayout& layout) : name_(layout.name) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    check(SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0, "SDL_InitSubSystem");

    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_UNKNOWN;  // not a game controller: every axis rests at 0
    description.naxes = static_cast<Uint16>(layout.axes);
    description.nbuttons = static_cast<Uint16>(layout.buttons);
    description.nhats = static_cast<Uint16>(layout.hats);
    description.name = name_.c_str();
    const int device = SDL_JoystickAttachVirtualEx(&description);
    check(device >= 0, "SDL_JoystickAttachVirtualEx");
    instance_ = SDL_JoystickGetDeviceInstanceID(device);
    joystick_ = SDL_JoystickOpen(device);
    check(joystick_ != nullptr, "SDL_JoystickOpen");
}

VirtualPad::~VirtualPad() {
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(device_index());
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void VirtualPad::set_axis(int index, Sint16 value) {
    check(SDL_JoystickSetVirtualAxis(joystick_, index, value) == 0, "SDL_JoystickSetVirtualAxis");
}

void VirtualPad::set_button(int index, Uint8 value) {
    check(SDL_JoystickSetVirtualButton(joystick_, index, value) == 0, "SDL_JoystickSetVirtualButton");
}

void VirtualPad::set_hat(int index, Uint8 value) {
    check(SDL_JoystickSetVirtualHat(joystick_, index, value) == 0, "SDL_JoystickSetVirtualHat");
}

vorivaver::Gamepad VirtualPad::gamepad() {
    SDL_JoystickUpdate();
    // The same joystick, opened once more: SDL counts the openings.
    SDL_Joystick* joystick = SDL_JoystickOpen(device_index());
    check(joystick != nullptr, "SDL_JoystickOpen");
    return vorivaver::Gamepad(std::make_unique<vorivaver::SdlJoystick>(joystick));
}

int VirtualPad::device_index() const {
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        if (SDL_JoystickGetDeviceInstanceID(device) == instance_) return device;
    }
    return -1;
}

}  // namespace windowtest
