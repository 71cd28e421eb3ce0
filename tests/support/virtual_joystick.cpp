#include "virtual_joystick.hpp"

#include <stdexcept>

namespace testsupport {
namespace {

void check(bool ok, const char* step) {
    if (!ok) throw std::runtime_error(std::string(step) + " failed: " + SDL_GetError());
}

}  // namespace

PadLayout full_standard_layout(std::string name) {
    return {.name = std::move(name),
            .axes = SDL_CONTROLLER_AXIS_MAX,
            .buttons = SDL_CONTROLLER_BUTTON_MAX,
            .type = SDL_JOYSTICK_TYPE_GAMECONTROLLER,
            .axis_mask = (1U << SDL_CONTROLLER_AXIS_MAX) - 1,
            .button_mask = (1U << SDL_CONTROLLER_BUTTON_MAX) - 1};
}

VirtualJoystick::VirtualJoystick(const PadLayout& layout) : name_(layout.name) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    check(SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0, "SDL_InitSubSystem(SDL_INIT_JOYSTICK)");
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = static_cast<Uint16>(layout.type);
    description.naxes = static_cast<Uint16>(layout.axes);
    description.nbuttons = static_cast<Uint16>(layout.buttons);
    description.nhats = static_cast<Uint16>(layout.hats);
    description.vendor_id = layout.vendor;
    description.product_id = layout.product;
    description.name = name_.c_str();
    description.axis_mask = layout.axis_mask;
    description.button_mask = layout.button_mask;
    const int index = SDL_JoystickAttachVirtualEx(&description);
    check(index >= 0, "SDL_JoystickAttachVirtualEx");
    instance_id_ = SDL_JoystickGetDeviceInstanceID(index);
}

VirtualJoystick::~VirtualJoystick() {
    if (control_) SDL_JoystickClose(control_);
    if (const int index = device_index(); index >= 0) SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

int VirtualJoystick::device_index() const {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == instance_id_) return i;
    }
    return -1;
}

SDL_Joystick* VirtualJoystick::open() const {
    SDL_Joystick* joystick = SDL_JoystickOpen(device_index());
    check(joystick != nullptr, "SDL_JoystickOpen");
    return joystick;
}

std::unique_ptr<vorivaver::SdlJoystick> VirtualJoystick::open_reader() const {
    return std::make_unique<vorivaver::SdlJoystick>(open());
}

vorivaver::Gamepad VirtualJoystick::gamepad() const { return vorivaver::Gamepad(open_reader(), "vORivaver"); }

SDL_Joystick* VirtualJoystick::control() {
    if (!control_) control_ = open();
    return control_;
}

void VirtualJoystick::set_axis(int index, std::int16_t value) {
    check(SDL_JoystickSetVirtualAxis(control(), index, value) == 0, "SDL_JoystickSetVirtualAxis");
    SDL_JoystickUpdate();
}

void VirtualJoystick::set_button(int index, std::uint8_t value) {
    check(SDL_JoystickSetVirtualButton(control(), index, value) == 0, "SDL_JoystickSetVirtualButton");
    SDL_JoystickUpdate();
}

void VirtualJoystick::set_hat(int index, std::uint8_t value) {
    check(SDL_JoystickSetVirtualHat(control(), index, value) == 0, "SDL_JoystickSetVirtualHat");
    SDL_JoystickUpdate();
}

}  // namespace testsupport
