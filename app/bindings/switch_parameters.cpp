/*
 * Finds the ids of a controller's live parameters that can only be off or on, by their declared
 * range and by the type of their present value.
 */
#include "bindings/switch_parameters.hpp"

#include "gamepad/gamepad.hpp"

#include <cstdint>
#include <variant>

namespace vorivaver {
namespace {

// A bound held as a floating 1.0 does not count as 1, because the type must match as well.
bool is_whole(const ombrixapi::Number& number, std::int64_t wanted) {
    const auto* whole = std::get_if<std::int64_t>(&number);
    return whole && *whole == wanted;
}

}  // namespace

std::unordered_set<std::string> switch_parameter_ids(const Gamepad& gamepad) {
    std::unordered_set<std::string> from_zero_to_one;
    for (const auto& definition : gamepad.live_parameters()) {
        if (is_whole(definition.min, 0) && is_whole(definition.max, 1)) from_zero_to_one.insert(definition.id);
    }
    std::unordered_set<std::string> switches;
    for (const auto& value : gamepad.live_parameter_values()) {
        // A parameter ranging from 0 to 1 is still left out when its present value is not held as
        // an integer.
        if (from_zero_to_one.contains(value.id) && std::holds_alternative<std::int64_t>(value.value))
            switches.insert(value.id);
    }
    return switches;
}

}  // namespace vorivaver
