#pragma once
// Shapes: how one parameter's value is bent on its way to the host (mirrored, curved, full
// before the physical end, sent on a range of the user's, eased in and out).
//
// A shape works on the value the parameter would send without it (after the dead zone),
// held to the parameter's range [min, max]. A range around its rest (min < 0 < max: sticks,
// generic axes, angles) is worked on as the signed distance d from the centre, -1..1 (v / max
// above the centre, v / -min below it); a range that starts at its rest (min = 0: buttons,
// triggers, strengths, battery) as the share t of the travel, 0..1. In this order:
//   full_at   min(1, |d| / full_at) with d's sign;  min(1, t / full_at)
//   curve     sign(d) |d|^curve;                     t^curve
//   invert    -d;                                    1 - t
// and then `range` maps the result linearly onto [a, b] (d = -1 or t = 0 to a, d = 1 or t = 1
// to b); without `range` it goes back onto [min, max] as it came. `ramp` then moves the value
// sent towards that one by a bounded step a frame.

#include <cmath>
#include <optional>

namespace vorivaver {

struct ValueRange {
    double min = 0.0;
    double max = 1.0;

    friend bool operator==(const ValueRange&, const ValueRange&) = default;
};

inline constexpr double MIN_CURVE = 0.2;
inline constexpr double MAX_CURVE = 5.0;
inline constexpr double MIN_FULL_AT = 0.1;
inline constexpr double MAX_RAMP_SECONDS = 10.0;
/// The largest magnitude of either end of a shape's `range`.
inline constexpr double MAX_RANGE_END = 1'000'000.0;

struct Shape {
    bool invert = false;
    double curve = 1.0;    ///< MIN_CURVE to MAX_CURVE; 1 is linear
    double full_at = 1.0;  ///< MIN_FULL_AT to 1: the travel that already counts as full
    std::optional<ValueRange> range;  ///< the values sent for the two ends of the travel
    double ramp = 0.0;     ///< seconds to cross the whole range, 0 to MAX_RAMP_SECONDS; 0 at once

    friend bool operator==(const Shape&, const Shape&) = default;
};

/// Whether a shape's `range` can be sent: two finite ends, a < b, each within MAX_RANGE_END.
bool is_sendable_range(const ValueRange& range);

/// A shape made ready for a parameter of range `from`: its keys held to their bounds once,
/// so that each frame's value costs a few operations.
class ShapeFunction {
public:
    ShapeFunction(const Shape& shape, const ValueRange& from);

    /// The value sent for `value`, before the ramp: finite and within `range()` whatever the
    /// shape's keys hold.
    double operator()(double value) const;
    /// What the values are sent on: the shape's `range` where it is sendable, else `from`.
    const ValueRange& range() const { return to_; }
    /// What the parameter's rest (0) becomes: the Base of its definition.
    double rest() const { return rest_; }
    /// The most the ramp moves the value sent in one frame of `frame_seconds`: the range's
    /// width over `ramp` per second; without a ramp, no bound (infinity).
    double ramp_step(double frame_seconds) const;

private:
    double bent(double share) const;

    ValueRange from_;
    ValueRange to_;
    bool centred_ = false;
    bool mapped_ = false;
    bool invert_ = false;
    double curve_ = 1.0;
    double above_ = 1.0;  // the share of the travel per unit of value, above the centre
    double below_ = 1.0;  // below it, or along a one-sided travel
    double ramp_ = 0.0;
    double rest_ = 0.0;
};

/// `sent` moved towards `target` by at most `step` (and the rounding of it), reaching it exactly.
inline double ramp_towards(double sent, double target, double step) {
    // A share of a step's rounding is no step: 49 steps of 0.2 fall short of 9.8 by 2e-15.
    constexpr double ROUNDING = 1e-9;
    const double gap = target - sent;
    if (!(std::fabs(gap) > step * (1.0 + ROUNDING))) return target;
    return sent + std::copysign(step, gap);
}

}  // namespace vorivaver
