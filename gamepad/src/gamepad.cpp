#include "gamepad/gamepad.hpp"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>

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

// Fills `readings` with `count` readings, by ascending index; a negative count reads none.
template <typename Reading, typename Read>
void read_each(std::vector<Reading>& readings, int count, Read read) {
    readings.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) readings[static_cast<std::size_t>(i)] = read(i);
}

}  // namespace

Gamepad::Gamepad(std::unique_ptr<JoystickReader> joystick, std::string parameter_group)
    : js(required(std::move(joystick))),
      name(js->name()),
      guid(js->guid()),
      power(js->power()),
      config(oSConfig::getConfig(name)),
      parameter_group(std::move(parameter_group)) {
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
    read_sets(true);
    shaping_.read([this](const ParameterRef& ref) { return unshaped_value(ref); });
    set_since_read_ = false;
}

bool Gamepad::still_moving() const {
    const auto moved = [](const IntPair& ball) { return ball != IntPair{0, 0}; };
    return set_since_read_ || motion_ || shaping_.ramping() || std::any_of(balls.begin(), balls.end(), moved);
}

void Gamepad::set_dead_zones(DeadZones zones) {
    set_since_read_ = true;
    dead_zones_ = std::move(zones);
    plan_dead_zones();
}

void Gamepad::read_inputs() {
    read_each(axis, js->num_axes(), [&](int i) { return scale_axis(js->axis(i)); });
    read_each(btns, js->num_buttons(), [&](int i) { return int{js->button(i)}; });
    read_each(hats, js->num_hats(), [&](int i) { return hat_position(js->hat(i)); });
    read_each(balls, js->num_balls(), [&](int i) { return js->ball(i); });

    // The counts are fixed while a joystick is open, so this formats the ids only once.
    if (ids_.axes.size() != axis.size() || ids_.buttons.size() != btns.size() || ids_.hats_x.size() != hats.size() ||
        ids_.balls_x.size() != balls.size()) {
        ids_ = make_parameter_ids(config, static_cast<int>(axis.size()), static_cast<int>(btns.size()),
                                  static_cast<int>(hats.size()), static_cast<int>(balls.size()));
        plan_dead_zones();
        if (!shaping_settings_.empty()) plan_shaping(false);
    }
    apply_dead_zones();
}

void Gamepad::plan_dead_zones() {
    axis_zones_.assign(ids_.axes.size(), AxisZone{});
    const auto own_zone = [&](std::size_t i) -> std::optional<double> {
        const InputIds& ids = ids_.axes[i];
        if (const auto found = dead_zones_.parameters.find(ids.generic); found != dead_zones_.parameters.end())
            return found->second;
        if (!ids.named) return std::nullopt;
        if (const auto found = dead_zones_.parameters.find(*ids.named); found != dead_zones_.parameters.end())
            return found->second;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < axis_zones_.size(); ++i) axis_zones_[i].zone = own_zone(i).value_or(dead_zones_.axes);

    using Profile = oSConfig::GameControllerConfig;
    const std::pair<std::string_view, std::string_view> sticks[] = {{Profile::L_STICK_X_NAME, Profile::L_STICK_Y_NAME},
                                                                    {Profile::R_STICK_X_NAME, Profile::R_STICK_Y_NAME}};
    for (const auto& [x_name, y_name] : sticks) {
        const auto x = axis_named(ids_, x_name);
        const auto y = axis_named(ids_, y_name);
        // A stick's axis with a zone of its own, or without its partner, is zoned alone.
        const bool x_own = x && own_zone(*x);
        const bool y_own = y && own_zone(*y);
        if (x && !x_own) axis_zones_[*x].zone = dead_zones_.sticks;
        if (y && !y_own) axis_zones_[*y].zone = dead_zones_.sticks;
        if (x && y && !x_own && !y_own) {
            axis_zones_[*x].partner = *y;
            axis_zones_[*y].partner = *x;
        }
    }
}

void Gamepad::apply_dead_zones() {
    for (std::size_t i = 0; i < axis.size() && i < axis_zones_.size(); ++i) {
        const AxisZone& zone = axis_zones_[i];
        if (!zone.partner) {
            axis[i] = dead_zone_axis(axis[i], zone.zone);
        } else if (i < *zone.partner) {
            std::tie(axis[i], axis[*zone.partner]) = dead_zone_stick(axis[i], axis[*zone.partner], zone.zone);
        }
    }
}

}  // namespace vorivaver
