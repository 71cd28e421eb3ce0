#include "gamepad/dead_zones.hpp"

#include <algorithm>
#include <cmath>

namespace vorivaver {

double dead_zone_axis(double reading, double zone) {
    if (zone <= 0.0) return reading;
    const double distance = std::fabs(reading);
    if (distance <= zone) return 0.0;
    return std::copysign(std::min((distance - zone) / (1.0 - zone), 1.0), reading);
}

std::pair<double, double> dead_zone_stick(double x, double y, double zone) {
    if (zone <= 0.0) return {x, y};
    const double distance = std::hypot(x, y);
    if (distance <= zone) return {0.0, 0.0};
    // A corner of a square stick gate lies beyond 1; its axes are held to their range.
    const double scale = (distance - zone) / (1.0 - zone) / distance;
    return {std::clamp(x * scale, -1.0, 1.0), std::clamp(y * scale, -1.0, 1.0)};
}

}  // namespace vorivaver
