#pragma once
// An SDL virtual joystick named like a real controller, and Gamepads that read it.

#include "gamepad/gamepad.hpp"

#include <SDL.h>

#include <string>

namespace windowtest {

struct PadLayout {
    std::string name;
    int axes = 0;
    int buttons = 0;
    int hats = 0;
};

class VirtualPad {
public:
    /// Starts SDL's joystick subsystem (joystick changes reach it without window focus)
    /// and attaches the joystick; every input starts at rest.
    explicit VirtualPad(const PadLayout& layout);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    /// Each setter takes effect once SDL has processed its joystick events.
    void set_axis(int index, Sint16 value);
    void set_button(int index, Uint8 value);
    void set_hat(int index, Uint8 value);

    /// A Gamepad on this joystick with the values set so far. Destroy it before the pad.
    vorivaver::Gamepad gamepad();

private:
    int device_index() const;

    std::string name_;
    SDL_JoystickID instance_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace windowtest
