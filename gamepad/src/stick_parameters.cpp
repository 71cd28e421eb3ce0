#include "gamepad/stick_parameters.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorivaver {

StickPolar stick_polar(double x, double y, double last_angle) {
    const double strength = std::min(std::hypot(x, y), 1.0);
    if (!(strength > 0.0)) return {last_angle, 0.0};
    // SDL's Y grows downwards; up is 90 degrees. (0.0 - y, not -y: a stick pushed straight
    // left would read -180 through a negative zero.)
    return {std::atan2(0.0 - y, x) * 180.0 / std::numbers::pi + 0.0, strength};
}

StickParameters::StickParameters(bool left, bool right) {
    const auto add = [this](Stick& stick, bool there, const char* id) {
        if (!there) return;
        stick.angle = list_.size();
        list_.add(id, -180, 180, ParameterList::Kind::real);
    };
    add(left_, left, "LStickAngle");
    add(right_, right, "RStickAngle");
    const auto add_strength = [this](Stick& stick, const char* id) {
        if (!stick.angle) return;
        stick.strength = list_.size();
        list_.add(id, 0, 1, ParameterList::Kind::real);
    };
    add_strength(left_, "LStickStrength");
    add_strength(right_, "RStickStrength");
}

void StickParameters::read(const std::optional<StickReading>& left, const std::optional<StickReading>& right) {
    read(left_, left);
    read(right_, right);
}

void StickParameters::read(Stick& stick, const std::optional<StickReading>& reading) {
    if (!stick.angle || !reading) return;
    const StickPolar polar = stick_polar(reading->first, reading->second, stick.last_angle);
    if (!std::isfinite(polar.angle) || !std::isfinite(polar.strength)) return;
    stick.last_angle = polar.angle;
    list_.set(*stick.angle, polar.angle);
    list_.set(*stick.strength, polar.strength);
}

}  // namespace vorivaver
