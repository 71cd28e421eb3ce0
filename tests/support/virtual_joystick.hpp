#pragma once
// SDL's own virtual joysticks, named like real controllers: attach one, move its inputs,
// and open it the way the plugin opens a found joystick.

#include "gamepad/gamepad.hpp"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace testsupport {

struct PadLayout {
    std::string name;
    int axes = 0;
    int buttons = 0;
    int hats = 0;
    // USB ids; SDL makes them part of the GUID (without them the GUID comes from the name).
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    // Not GAMECONTROLLER: SDL rests that type's trigger axes at -32768; tests want 0.
    SDL_JoystickType type = SDL_JOYSTICK_TYPE_UNKNOWN;
    // For GAMECONTROLLER: the standard layout's axes and buttons (bits by SDL's enums) the
    // joystick's inputs stand for, in order; 0 leaves the choice to SDL.
    std::uint32_t axis_mask = 0;
    std::uint32_t button_mask = 0;
};

/// A GAMECONTROLLER joystick with every axis and button of SDL's standard layout.
PadLayout full_standard_layout(std::string name);

/// One attached virtual joystick, detached when this object goes. It holds its own start of
/// SDL's joystick subsystem (background events on), so Gamepads made from it must go first.
/// Each `set_*` takes effect at once: it processes SDL's joystick state, as a frame's event
/// pumping does.
class VirtualJoystick {
public:
    explicit VirtualJoystick(const PadLayout& layout);
    ~VirtualJoystick();
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    /// A newly opened handle of this joystick (SDL counts the openings).
    SDL_Joystick* open() const;
    /// `open()` wrapped in the reader a Gamepad takes.
    std::unique_ptr<vorivaver::SdlJoystick> open_reader() const;
    /// A Gamepad on this joystick with the values set so far, its parameters in the group
    /// "vORivaver".
    vorivaver::Gamepad gamepad() const;
    /// The joystick's current device index, or -1 once detached.
    int device_index() const;
    SDL_JoystickID instance_id() const { return instance_id_; }

    void set_axis(int index, std::int16_t value);
    void set_button(int index, std::uint8_t value);
    void set_hat(int index, std::uint8_t value);

private:
    // The handle the setters write through, opened at the first set so that a test can
    // watch the plugin's own handle close.
    SDL_Joystick* control();

    std::string name_;
    SDL_JoystickID instance_id_ = -1;
    SDL_Joystick* control_ = nullptr;
};

}  // namespace testsupport
