#pragma once
// Dead zones: how far from its centre an axis must be pushed before its reading leaves the
// centre. A stick at rest drifts by a few thousandths; inside its zone it reads exactly its
// centre, so a resting stick produces no change at all.
//
// Readings outside a zone are rescaled so that the zone's edge reads the centre and full
// travel still reads 1: there is no jump where the zone ends.

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace vorivaver {

/// The dead zones of a controller's axes, each from 0 (none) to below 1.
struct DeadZones {
    /// Both axes of each stick together (radially), on the pairs the controller's profile
    /// names LStickX/LStickY and RStickX/RStickY.
    double sticks = 0.0;
    /// Every other axis, alone, around its centre. Triggers rest at one end: only this
    /// zone or an entry of `parameters` reaches them.
    double axes = 0.0;
    /// Zones by parameter id ("Axis 4", "LStickX"), overriding the two above for that axis,
    /// which is then zoned alone. When both ids of one axis are given, the generic one counts.
    std::map<std::string, double, std::less<>> parameters;

    friend bool operator==(const DeadZones&, const DeadZones&) = default;
};

/// One axis alone: 0 within `zone` of the centre, else the distance beyond the zone
/// rescaled onto 0..1 with the reading's sign. A zone of 0 leaves every reading exactly as it is.
double dead_zone_axis(double reading, double zone);

/// A stick's two axes together: (0, 0) when the point lies within `zone` of the centre,
/// else the point moved towards the centre along its direction, its distance rescaled as
/// `dead_zone_axis` does; each axis stays within -1..1. A zone of 0 changes nothing.
std::pair<double, double> dead_zone_stick(double x, double y, double zone);

}  // namespace vorivaver
