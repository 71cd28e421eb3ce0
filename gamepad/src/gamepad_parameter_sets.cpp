// The parameter sets of a Gamepad: turning them on and off, and reading them.
#include "gamepad/gamepad.hpp"

#include "ombrixapi/log.hpp"

namespace vorivaver {
namespace {

using Profile = oSConfig::GameControllerConfig;

// Turns one set on (made by `make`) or off (its values at rest, shaped ones as shaped,
// added to `resting`).
template <typename Set, typename Make>
void turn(std::optional<Set>& set, bool on, const Shaping& shaping, std::vector<ombrixapi::LiveParameterValue>& resting,
          Make make) {
    if (on && !set) make(set);
    if (!on && set) {
        set->list().append_resting(resting);
        shaping.append_resting_of(set->list(), resting);
        set.reset();
    }
}

}  // namespace

std::vector<ombrixapi::LiveParameterValue> Gamepad::set_parameter_sets(ParameterSets sets) {
    set_since_read_ = true;
    std::vector<ombrixapi::LiveParameterValue> resting;
    turn(standard_, sets.standard, shaping_, resting, [&](auto& set) {
        set.emplace(*js);
        set->read(dead_zones_.sticks);
    });
    turn(sticks_, sets.sticks, shaping_, resting, [&](auto& set) {
        const bool left_paired = axis_named(ids_, Profile::L_STICK_X_NAME) && axis_named(ids_, Profile::L_STICK_Y_NAME);
        const bool right_paired = axis_named(ids_, Profile::R_STICK_X_NAME) && axis_named(ids_, Profile::R_STICK_Y_NAME);
        // A stick the profile does not pair comes from the standard layout, where there is one.
        if (!left_paired || !right_paired) js->open_standard_layout();
        const bool left = stick(true).has_value();
        const bool right = stick(false).has_value();
        if (!left && !right) {
            ombrixapi::log_line("Sticks: the controller with GUID " + guid +
                                " has no sticks to offer (none its profile pairs, none in a standard layout); no stick "
                                "direction or strength parameters");
        }
        set.emplace(left, right);
        set->read(stick(true), stick(false));
    });
    turn(battery_, sets.battery, shaping_, resting, [&](auto& set) { set.emplace(power, guid); });
    turn(motion_, sets.motion, shaping_, resting, [&](auto& set) { set.emplace(*js, guid); });
    const bool changed = !(sets == sets_);
    sets_ = sets;
    if (changed && !shaping_settings_.empty()) {
        const auto left = plan_shaping(false);
        resting.insert(resting.end(), left.begin(), left.end());
    }
    return resting;
}

std::optional<StickReading> Gamepad::stick(bool left) const {
    const auto x = axis_named(ids_, left ? Profile::L_STICK_X_NAME : Profile::R_STICK_X_NAME);
    const auto y = axis_named(ids_, left ? Profile::L_STICK_Y_NAME : Profile::R_STICK_Y_NAME);
    if (x && y && *x < axis.size() && *y < axis.size()) return StickReading{axis[*x], axis[*y]};
    return left ? standard_stick(*js, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, dead_zones_.sticks)
                : standard_stick(*js, SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY, dead_zones_.sticks);
}

void Gamepad::read_sets(bool keep_previous) {
    if (standard_) {
        if (keep_previous) standard_->list().keep_previous();
        standard_->read(dead_zones_.sticks);
    }
    if (sticks_) {
        if (keep_previous) sticks_->list().keep_previous();
        sticks_->read(stick(true), stick(false));
    }
    if (battery_) {
        if (keep_previous) battery_->list().keep_previous();
        battery_->read(power);
    }
    if (motion_) {
        if (keep_previous) motion_->list().keep_previous();
        motion_->read();
    }
}

std::array<const ParameterList*, 4> Gamepad::set_lists() const {
    const auto list_of = [](const auto& set) -> const ParameterList* { return set ? &set->list() : nullptr; };
    return {list_of(standard_), list_of(sticks_), list_of(battery_), list_of(motion_)};
}

std::array<ParameterList*, 4> Gamepad::set_lists() {
    const auto list_of = [](auto& set) -> ParameterList* { return set ? &set->list() : nullptr; };
    return {list_of(standard_), list_of(sticks_), list_of(battery_), list_of(motion_)};
}

std::vector<ombrixapi::LiveParameterValue> Gamepad::parameter_set_values() const {
    std::vector<ombrixapi::LiveParameterValue> values;
    for (const ParameterList* list : set_lists()) {
        if (!list) continue;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto sent = shaping_.sent_value(list->id(i));
            values.push_back({list->id(i), sent ? ombrixapi::Number{*sent} : list->value(i)});
        }
    }
    return values;
}

}  // namespace vorivaver
