#pragma once
// SDL's own virtual joysticks for the gamepad suites: attach one with a real controller's
// name, move its inputs, and open it the way the plugin opens a found joystick.

#include "gamepad/joystick_reader.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace gamepadtest {

/// Fixture base: SDL's joystick subsystem, started once per suite with background events on.
class SdlJoysticks : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
};

struct VirtualPad {
    std::string name;
    int axes = 0;
    int buttons = 0;
    int hats = 0;
    // Not GAMECONTROLLER: SDL rests that type's trigger axes at -32768, these tests want 0.
    SDL_JoystickType type = SDL_JOYSTICK_TYPE_UNKNOWN;
};

/// One attached virtual joystick, detached when this object goes. Each `set_*` takes effect
/// at once: it processes SDL's joystick state, as a frame's event pumping does.
class VirtualJoystick {
public:
    explicit VirtualJoystick(const VirtualPad& pad);
    ~VirtualJoystick();
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    /// A newly opened handle of this joystick, as the plugin's search opens it.
    SDL_Joystick* open() const;
    /// `open()` wrapped in the reader a Gamepad takes.
    std::unique_ptr<vorivaver::SdlJoystick> open_reader() const;
    int device_index() const;
    SDL_JoystickID instance_id() const { return instance_id_; }

    void set_axis(int index, std::int16_t value);
    void set_button(int index, std::uint8_t value);
    void set_hat(int index, std::uint8_t value);

private:
    // The handle the setters write through, opened at the first set so that a test can
    // watch the plugin's own handle close.
    SDL_Joystick* control();

    SDL_JoystickID instance_id_;
    SDL_Joystick* control_ = nullptr;
};

}  // namespace gamepadtest
