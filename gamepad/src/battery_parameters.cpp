#include "gamepad/battery_parameters.hpp"

#include "ombrixapi/log.hpp"

#include <string>

namespace vorivaver {

std::optional<double> battery_level(std::string_view power_word) {
    if (power_word == "empty") return 0.0;
    if (power_word == "low") return 0.25;
    if (power_word == "medium") return 0.6;
    if (power_word == "full" || power_word == "wired") return 1.0;
    return std::nullopt;
}

BatteryParameters::BatteryParameters(std::string_view power_word, std::string_view guid) {
    if (!battery_level(power_word)) {
        ombrixapi::log_line("Battery: the controller with GUID " + std::string(guid) + " reports no battery level (power " +
                            std::string(power_word) + "); no \"Battery\" parameter");
        return;
    }
    list_.add("Battery", 0, 1, ParameterList::Kind::real);
    read(power_word);
}

void BatteryParameters::read(std::string_view power_word) {
    if (list_.size() == 0) return;
    if (const auto level = battery_level(power_word)) list_.set(0, *level);
}

}  // namespace vorivaver
