// The shapes and derived parameters of a Gamepad: what they may name, and planning them.
#include "gamepad/gamepad.hpp"

namespace vorivaver {
namespace {

using Kind = ParameterRef::Kind;

constexpr ValueRange CENTRED{-1.0, 1.0};
constexpr ValueRange PRESSED{0.0, 1.0};

double real(const ombrixapi::Number& number) {
    return std::visit([](auto value) { return static_cast<double>(value); }, number);
}

// The input of `ids` that has `id`, as a parameter of `kind`.
std::optional<KnownParameter> find_input(const std::vector<InputIds>& ids, std::string_view id, Kind kind,
                                         ValueRange range, bool whole) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const bool generic = ids[i].generic == id;
        if (generic || ids[i].named == id) return KnownParameter{{kind, i, nullptr, !generic}, range, whole};
    }
    return std::nullopt;
}

// The ids of the input `ref` reads (not a set's or a derived parameter).
template <typename Ids>
auto& input_ids(Ids& ids, const ParameterRef& ref) {
    switch (ref.kind) {
        case Kind::axis: return ids.axes[ref.index];
        case Kind::button: return ids.buttons[ref.index];
        case Kind::hat_x: return ids.hats_x[ref.index];
        case Kind::hat_y: return ids.hats_y[ref.index];
        case Kind::ball_x: return ids.balls_x[ref.index];
        default: return ids.balls_y[ref.index];
    }
}

}  // namespace

std::vector<ombrixapi::LiveParameterValue> Gamepad::set_shaping(ShapingSettings shaping,
                                                                std::chrono::duration<double> frame) {
    set_since_read_ = true;
    shaping_settings_ = std::move(shaping);
    frame_seconds_ = frame.count();
    return plan_shaping(true);
}

std::vector<ombrixapi::LiveParameterValue> Gamepad::shaped_parameter_values() const {
    std::vector<ombrixapi::LiveParameterValue> values;
    const ParameterList& derived = shaping_.derived();
    for (std::size_t i = 0; i < derived.size(); ++i) {
        const auto sent = shaping_.sent_value(derived.id(i));
        values.push_back({derived.id(i), sent ? ombrixapi::Number{*sent} : derived.value(i)});
    }
    for (const ParameterRef& ref : shaping_.shaped_inputs()) {
        if (ref.kind == Kind::set) continue;
        const InputIds& ids = input_ids(ids_, ref);
        const std::string& id = ref.named ? *ids.named : ids.generic;
        values.push_back({id, *shaping_.sent_value(id)});
    }
    return values;
}

std::optional<KnownParameter> Gamepad::find_parameter(std::string_view id) {
    if (auto found = find_input(ids_.axes, id, Kind::axis, CENTRED, false)) return found;
    if (auto found = find_input(ids_.buttons, id, Kind::button, PRESSED, true)) return found;
    if (auto found = find_input(ids_.hats_x, id, Kind::hat_x, CENTRED, true)) return found;
    if (auto found = find_input(ids_.hats_y, id, Kind::hat_y, CENTRED, true)) return found;
    if (auto found = find_input(ids_.balls_x, id, Kind::ball_x, CENTRED, true)) return found;
    if (auto found = find_input(ids_.balls_y, id, Kind::ball_y, CENTRED, true)) return found;
    for (ParameterList* list : set_lists()) {
        if (!list) continue;
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (list->id(i) != id) continue;
            return KnownParameter{{Kind::set, i, list, false},
                                  {static_cast<double>(list->min(i)), static_cast<double>(list->max(i))},
                                  list->kind(i) == ParameterList::Kind::whole};
        }
    }
    return std::nullopt;
}

double Gamepad::unshaped_value(const ParameterRef& ref) const {
    switch (ref.kind) {
        case Kind::axis: return axis[ref.index];
        case Kind::button: return btns[ref.index];
        case Kind::hat_x: return hats[ref.index].first;
        case Kind::hat_y: return hats[ref.index].second;
        case Kind::ball_x: return balls[ref.index].first;
        case Kind::ball_y: return balls[ref.index].second;
        case Kind::set: return real(ref.list->value(ref.index));
        case Kind::derived: return shaping_.derived_value(ref.index);
    }
    return 0.0;
}

std::vector<ombrixapi::LiveParameterValue> Gamepad::plan_shaping(bool settings_changed) {
    for (auto* kind : {&ids_.axes, &ids_.buttons, &ids_.hats_x, &ids_.hats_y, &ids_.balls_x, &ids_.balls_y})
        for (InputIds& ids : *kind) ids.generic_shaped = ids.named_shaped = false;
    for (ParameterList* list : set_lists())
        if (list) list->clear_shaped();
    auto left = shaping_.plan(
        shaping_settings_, settings_changed, [this](std::string_view id) { return find_parameter(id); },
        [this](const ParameterRef& ref) { return unshaped_value(ref); }, frame_seconds_);
    for (const ParameterRef& ref : shaping_.shaped_inputs()) {
        if (ref.kind == Kind::set) {
            ref.list->set_shaped(ref.index, true);
        } else {
            InputIds& ids = input_ids(ids_, ref);
            (ref.named ? ids.named_shaped : ids.generic_shaped) = true;
        }
    }
    return left;
}

}  // namespace vorivaver
