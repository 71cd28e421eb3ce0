#include "gamepad/gamepad.hpp"

#include <SDL.h>

#include <stdexcept>

namespace vorivaver {

namespace {

IntPair hat_position(std::uint8_t bits) {
    const int x = (bits & SDL_HAT_RIGHT) ? 1 : (bits & SDL_HAT_LEFT) ? -1 : 0;
    const int y = (bits & SDL_HAT_UP) ? 1 : (bits & SDL_HAT_DOWN) ? -1 : 0;
    return {x, y};
}

std::unique_ptr<JoystickReader> required(std::unique_ptr<JoystickReader> joystick) {
    if (!joystick) throw std::invalid_argument("a Gamepad needs an opened joystick");
    return joystick;
}

}  // namespace

double scale_axis(std::int16_t raw) { return raw < 0 ? raw / 32768.0 : raw / 32767.0; }

Gamepad::Gamepad(std::unique_ptr<JoystickReader> joystick)
    : js(required(std::move(joystick))),
      name(js->name()),
      guid(js->guid()),
      power(js->power()),
      config(oSConfig::getConfig(name)) {
    read_inputs();
    preAxis.resize(axis.size());
    preBtns.resize(btns.size());
    preHats.resize(hats.size());
    preBalls.resize(balls.size());
}

void Gamepad::update() {
    power = js->power();
    preAxis.assign(axis.begin(), axis.end());
    preBtns.assign(btns.begin(), btns.end());
    preHats.assign(hats.begin(), hats.end());
    preBalls.assign(balls.begin(), balls.end());
    read_inputs();
}

void Gamepad::read_inputs() {
    const int axes = js->num_axes();
    axis.resize(static_cast<std::size_t>(axes));
    for (int i = 0; i < axes; ++i) axis[static_cast<std::size_t>(i)] = scale_axis(js->axis(i));

    const int buttons = js->num_buttons();
    btns.resize(static_cast<std::size_t>(buttons));
    for (int i = 0; i < buttons; ++i) btns[static_cast<std::size_t>(i)] = js->button(i);

    const int hat_count = js->num_hats();
    hats.resize(static_cast<std::size_t>(hat_count));
    for (int i = 0; i < hat_count; ++i) hats[static_cast<std::size_t>(i)] = hat_position(js->hat(i));

    const int ball_count = js->num_balls();
    balls.resize(static_cast<std::size_t>(ball_count));
    for (int i = 0; i < ball_count; ++i) balls[static_cast<std::size_t>(i)] = js->ball(i);

    // The counts are fixed while a joystick is open, so this formats the ids only once.
    if (ids_.axes.size() != axis.size() || ids_.buttons.size() != btns.size() || ids_.hats_x.size() != hats.size() ||
        ids_.balls_x.size() != balls.size()) {
        ids_ = make_parameter_ids(config, axes, buttons, hat_count, ball_count);
    }
}

}  // namespace vorivaver
