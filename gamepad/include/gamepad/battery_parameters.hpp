#pragma once
// The battery set: "Battery", the level the controller reports.

#include "gamepad/parameter_list.hpp"

#include <optional>
#include <string_view>

namespace vorivaver {

/// The level of an SDL power word: "empty" 0, "low" 0.25, "medium" 0.6, "full" and "wired"
/// 1; nothing for a controller that reports no level ("unknown", anything else).
std::optional<double> battery_level(std::string_view power_word);

class BatteryParameters {
public:
    /// "Battery" when `power_word` is a level; else nothing, and one log line naming the
    /// controller by its `guid`.
    BatteryParameters(std::string_view power_word, std::string_view guid);

    /// A word that is no level keeps the level before it.
    void read(std::string_view power_word);

    ParameterList& list() { return list_; }
    const ParameterList& list() const { return list_; }

private:
    ParameterList list_;
};

}  // namespace vorivaver
