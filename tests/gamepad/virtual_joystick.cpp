#include "virtual_joystick.hpp"

#include <stdexcept>

namespace gamepadtest {

namespace {

void check(int sdl_result, const char* what) {
    if (sdl_result < 0) throw std::runtime_error(std::string(what) + " failed: " + SDL_GetError());
}

}  // namespace

void SdlJoysticks::SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
}

void SdlJoysticks::TearDownTestSuite() { SDL_Quit(); }

VirtualJoystick::VirtualJoystick(const VirtualPad& pad) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(pad.type);
    desc.naxes = static_cast<Uint16>(pad.axes);
    desc.nbuttons = static_cast<Uint16>(pad.buttons);
    desc.nhats = static_cast<Uint16>(pad.hats);
    desc.name = pad.name.c_str();
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    check(index, "SDL_JoystickAttachVirtualEx");
    instance_id_ = SDL_JoystickGetDeviceInstanceID(index);
}

VirtualJoystick::~VirtualJoystick() {
    SDL_JoystickClose(control_);
    SDL_JoystickDetachVirtual(device_index());
}

int VirtualJoystick::device_index() const {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == instance_id_) return i;
    }
    return -1;
}

SDL_Joystick* VirtualJoystick::open() const {
    SDL_Joystick* joystick = SDL_JoystickOpen(device_index());
    if (!joystick) throw std::runtime_error(std::string("SDL_JoystickOpen failed: ") + SDL_GetError());
    return joystick;
}

std::unique_ptr<vorivaver::SdlJoystick> VirtualJoystick::open_reader() const {
    return std::make_unique<vorivaver::SdlJoystick>(open());
}

SDL_Joystick* VirtualJoystick::control() {
    if (!control_) control_ = open();
    return control_;
}

void VirtualJoystick::set_axis(int index, std::int16_t value) {
    check(SDL_JoystickSetVirtualAxis(control(), index, value), "SDL_JoystickSetVirtualAxis");
    SDL_JoystickUpdate();
}

void VirtualJoystick::set_button(int index, std::uint8_t value) {
    check(SDL_JoystickSetVirtualButton(control(), index, value), "SDL_JoystickSetVirtualButton");
    SDL_JoystickUpdate();
}

void VirtualJoystick::set_hat(int index, std::uint8_t value) {
    check(SDL_JoystickSetVirtualHat(control(), index, value), "SDL_JoystickSetVirtualHat");
    SDL_JoystickUpdate();
}

}  // namespace gamepadtest
