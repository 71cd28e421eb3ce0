#pragma once
// Derived parameters: one parameter made of one or two others (both triggers as one axis),
// and, with `above`, a value turned into a switch (a trigger half-pulled as a button), with
// hysteresis so that it does not flicker at the threshold.

#include "gamepad/shapes.hpp"

#include <optional>
#include <string>
#include <vector>

namespace vorivaver {

enum class Combine {
    difference,  ///< the first minus the second
    sum,
    max,
};

/// The most `hysteresis` may be.
inline constexpr double MAX_HYSTERESIS = 0.5;

struct Derivation {
    /// One parameter id, or two; each is read before its own shape.
    std::vector<std::string> from;
    /// How two values make one; unused with one id.
    Combine combine = Combine::difference;
    /// 1 while the value is above this, else 0.
    std::optional<double> above;
    /// With `above`: on at above + hysteresis, off below above - hysteresis (0 to MAX_HYSTERESIS).
    double hysteresis = 0.0;

    friend bool operator==(const Derivation&, const Derivation&) = default;
};

/// The value of two sources combined.
double combined(Combine combine, double first, double second);

/// The range of two sources of ranges `first` and `second` combined: for two 0-to-1
/// triggers, difference -1 to 1, sum 0 to 2, max 0 to 1.
ValueRange combined_range(Combine combine, const ValueRange& first, const ValueRange& second);

/// A value as a switch, off at first: on once the value reaches above + hysteresis, off once
/// it falls below above - hysteresis, as it was in between.
class Threshold {
public:
    /// `on`: the state it starts in.
    Threshold(double above, double hysteresis, bool on = false);

    /// 1 when on after `value`, else 0. A value that is not finite changes nothing.
    int next(double value);
    bool on() const { return on_; }

private:
    double on_at_;
    double off_below_;
    bool on_ = false;
};

}  // namespace vorivaver
