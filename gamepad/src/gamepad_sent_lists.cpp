// The lists a Gamepad sends to the host: its definitions, its change list, and the value of
// every input as read or at rest.
#include "gamepad/gamepad.hpp"

namespace vorivaver {

namespace {

using ombrixapi::LiveParameter;
using ombrixapi::LiveParameterValue;
using ombrixapi::Number;

constexpr std::int64_t BUTTON_MIN = 0;
constexpr std::int64_t OTHER_MIN = -1;

enum class Half { named, generic };

// The definition of one input value in the given half; a named half skips unnamed inputs.
void add_definition(std::vector<LiveParameter>& out, const std::string& group, const InputIds& ids, Half half,
                    std::int64_t min) {
    const std::string* id = half == Half::generic ? &ids.generic : ids.named ? &*ids.named : nullptr;
    if (!id) return;
    out.push_back({.id = *id,
                   .group = group,
                   .base = std::int64_t{0},
                   .max = std::int64_t{1},
                   .min = min,
                   .repeat = false});
}

// Axes, buttons, hats (X then Y), balls (X then Y), each by ascending index.
void add_definitions(std::vector<LiveParameter>& out, const std::string& group, const ParameterIds& ids, Half half) {
    for (const InputIds& axis : ids.axes) add_definition(out, group, axis, half, OTHER_MIN);
    for (const InputIds& button : ids.buttons) add_definition(out, group, button, half, BUTTON_MIN);
    for (std::size_t i = 0; i < ids.hats_x.size(); ++i) {
        add_definition(out, group, ids.hats_x[i], half, OTHER_MIN);
        add_definition(out, group, ids.hats_y[i], half, OTHER_MIN);
    }
    for (std::size_t i = 0; i < ids.balls_x.size(); ++i) {
        add_definition(out, group, ids.balls_x[i], half, OTHER_MIN);
        add_definition(out, group, ids.balls_y[i], half, OTHER_MIN);
    }
}

// An input is changed when its previous reading is absent or differs (exactly, for axes).
template <typename Reading>
bool changed(const std::vector<std::optional<Reading>>& previous, const std::vector<Reading>& current, std::size_t i) {
    return i >= previous.size() || previous[i] != current[i];
}

template <typename Reading>
std::size_t count_changed(const std::vector<std::optional<Reading>>& previous, const std::vector<Reading>& current) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < current.size(); ++i) count += changed(previous, current, i);
    return count;
}

// A shaped id's value is the shaping's to send.
void add_value(std::vector<LiveParameterValue>& out, const InputIds& ids, Number value) {
    if (!ids.generic_shaped) out.push_back({ids.generic, value});
    if (ids.named && !ids.named_shaped) out.push_back({*ids.named, value});
}

// A hat or ball: generic X and Y, then named X and Y.
void add_pair(std::vector<LiveParameterValue>& out, const InputIds& x_ids, const InputIds& y_ids, IntPair value) {
    const Number x = std::int64_t{value.first};
    const Number y = std::int64_t{value.second};
    if (!x_ids.generic_shaped) out.push_back({x_ids.generic, x});
    if (!y_ids.generic_shaped) out.push_back({y_ids.generic, y});
    if (x_ids.named && !x_ids.named_shaped) out.push_back({*x_ids.named, x});
    if (y_ids.named && !y_ids.named_shaped) out.push_back({*y_ids.named, y});
}

enum class Kind { axis, hat, button, ball };

// A value list in change-list order (axes, hats, buttons, balls, each by ascending index)
// over the inputs that `chosen(kind, index)` selects, with the readings given; `most` is
// the list's greatest possible length.
template <typename Chosen>
std::vector<LiveParameterValue> value_list(const ParameterIds& ids, const std::vector<double>& axis,
                                           const std::vector<IntPair>& hats, const std::vector<int>& btns,
                                           const std::vector<IntPair>& balls, std::size_t most, Chosen chosen) {
    std::vector<LiveParameterValue> values;
    if (most == 0) return values;
    values.reserve(most);
    for (std::size_t i = 0; i < axis.size(); ++i) {
        if (chosen(Kind::axis, i)) add_value(values, ids.axes[i], axis[i]);
    }
    for (std::size_t i = 0; i < hats.size(); ++i) {
        if (chosen(Kind::hat, i)) add_pair(values, ids.hats_x[i], ids.hats_y[i], hats[i]);
    }
    for (std::size_t i = 0; i < btns.size(); ++i) {
        if (chosen(Kind::button, i)) add_value(values, ids.buttons[i], std::int64_t{btns[i]});
    }
    for (std::size_t i = 0; i < balls.size(); ++i) {
        if (chosen(Kind::ball, i)) add_pair(values, ids.balls_x[i], ids.balls_y[i], balls[i]);
    }
    return values;
}

// Two records per input and four per hat or ball at the most.
std::size_t most_records(std::size_t axes, std::size_t buttons, std::size_t hats, std::size_t balls) {
    return 2 * (axes + buttons) + 4 * (hats + balls);
}

}  // namespace

std::vector<LiveParameter> Gamepad::live_parameters() const {
    std::vector<LiveParameter> definitions;
    add_definitions(definitions, parameter_group, ids_, Half::named);
    add_definitions(definitions, parameter_group, ids_, Half::generic);
    for (const ParameterList* list : set_lists())
        if (list) list->append_definitions(definitions, parameter_group);
    shaping_.derived().append_definitions(definitions, parameter_group);
    shaping_.reshape_definitions(definitions);
    return definitions;
}

std::vector<LiveParameterValue> Gamepad::updated_live_parameter_values() const {
    // One allocation for the whole list.
    const std::size_t most = most_records(count_changed(preAxis, axis), count_changed(preBtns, btns),
                                          count_changed(preHats, hats), count_changed(preBalls, balls)) +
                             shaping_.most_records();
    auto values = value_list(ids_, axis, hats, btns, balls, most, [this](Kind kind, std::size_t i) {
        switch (kind) {
            case Kind::axis: return changed(preAxis, axis, i);
            case Kind::hat: return changed(preHats, hats, i);
            case Kind::button: return changed(preBtns, btns, i);
            case Kind::ball: return changed(preBalls, balls, i);
        }
        return false;
    });
    for (const ParameterList* list : set_lists())
        if (list) list->append_changes(values);
    shaping_.append_changes(values);
    return values;
}

std::vector<LiveParameterValue> Gamepad::motionable_readings(bool changed_only) const {
    std::vector<LiveParameterValue> readings;
    for (std::size_t i = 0; i < btns.size(); ++i) {
        if ((changed_only && !changed(preBtns, btns, i)) || !ids_.buttons[i].named) continue;
        if (oSConfig::is_motionable(*ids_.buttons[i].named))
            readings.push_back({*ids_.buttons[i].named, std::int64_t{btns[i]}});
    }
    return readings;
}

std::vector<LiveParameterValue> Gamepad::live_parameter_values() const {
    auto values = value_list(ids_, axis, hats, btns, balls,
                             most_records(axis.size(), btns.size(), hats.size(), balls.size()) + shaping_.most_records(),
                             [](Kind, std::size_t) { return true; });
    for (const ParameterList* list : set_lists())
        if (list) list->append_values(values);
    shaping_.append_values(values);
    return values;
}

std::vector<LiveParameterValue> Gamepad::resting_live_parameter_values() const {
    const std::vector<double> centred(axis.size(), 0.0);
    const std::vector<IntPair> still_hats(hats.size(), IntPair{0, 0});
    const std::vector<int> released(btns.size(), 0);
    const std::vector<IntPair> still_balls(balls.size(), IntPair{0, 0});
    auto values = value_list(ids_, centred, still_hats, released, still_balls,
                             most_records(axis.size(), btns.size(), hats.size(), balls.size()) +
                                 shaping_.most_records(),
                             [](Kind, std::size_t) { return true; });
    for (const ParameterList* list : set_lists())
        if (list) list->append_resting(values);
    shaping_.append_resting(values);
    return values;
}

}  // namespace vorivaver
