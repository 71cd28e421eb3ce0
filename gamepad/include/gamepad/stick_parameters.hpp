#pragma once
// The sticks set: each stick's direction and strength, for the sticks the controller's
// profile pairs (or else the standard layout's).

#include "gamepad/parameter_list.hpp"

#include <optional>
#include <utility>

namespace vorivaver {

struct StickPolar {
    /// -180..180 degrees: 0 pushed right, 90 pushed up.
    double angle = 0.0;
    /// 0..1: the distance from the centre, capped at 1.
    double strength = 0.0;
};

/// A stick's reading (X right, Y down as SDL gives it, already dead-zoned) as direction and
/// strength. At the centre the direction is `last_angle`, so that a model does not turn
/// round when the stick is let go.
StickPolar stick_polar(double x, double y, double last_angle);

/// A stick's X and Y reading.
using StickReading = std::pair<double, double>;

class StickParameters {
public:
    /// Parameters for each stick there is: "LStickAngle", "RStickAngle", "LStickStrength",
    /// "RStickStrength", in that order, leaving out a stick that is not there.
    StickParameters(bool left, bool right);

    /// Reads both sticks; a stick that is not there is given as nothing.
    void read(const std::optional<StickReading>& left, const std::optional<StickReading>& right);

    ParameterList& list() { return list_; }
    const ParameterList& list() const { return list_; }

private:
    struct Stick {
        std::optional<std::size_t> angle;  // its parameters' places in list_
        std::optional<std::size_t> strength;
        double last_angle = 0.0;
    };
    void read(Stick& stick, const std::optional<StickReading>& reading);

    Stick left_;
    Stick right_;
    ParameterList list_;
};

}  // namespace vorivaver
