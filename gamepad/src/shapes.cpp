#include "gamepad/shapes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorivaver {
namespace {

bool is_centred(const ValueRange& range) { return range.min < 0.0 && range.max > 0.0; }

// `value` held to lo..hi; `otherwise` for a value that is not finite.
double held(double value, double lo, double hi, double otherwise) {
    return std::isfinite(value) ? std::clamp(value, lo, hi) : otherwise;
}

// The point `share` (0..1) of the way through `range`, each end exactly.
double between(const ValueRange& range, double share) {
    const double width = range.max - range.min;
    return share < 0.5 ? range.min + share * width : range.max - (1.0 - share) * width;
}

}  // namespace

bool is_sendable_range(const ValueRange& range) {
    return std::isfinite(range.min) && std::isfinite(range.max) && range.min < range.max &&
           std::fabs(range.min) <= MAX_RANGE_END && std::fabs(range.max) <= MAX_RANGE_END;
}

ShapeFunction::ShapeFunction(const Shape& shape, const ValueRange& from)
    : from_(from),
      centred_(is_centred(from)),
      mapped_(shape.range && is_sendable_range(*shape.range)),
      invert_(shape.invert),
      curve_(held(shape.curve, MIN_CURVE, MAX_CURVE, 1.0)),
      ramp_(held(shape.ramp, 0.0, MAX_RAMP_SECONDS, 0.0)) {
    to_ = mapped_ ? *shape.range : from;
    // Each frame multiplies by these rather than dividing: v / max above the centre, v / min
    // below it (both positive shares), or the share of a one-sided travel, each over full_at.
    const double over_full_at = 1.0 / held(shape.full_at, MIN_FULL_AT, 1.0, 1.0);
    above_ = over_full_at / from.max;
    below_ = centred_ ? over_full_at / from.min : over_full_at / (from.max - from.min);
    rest_ = (*this)(0.0);
}

double ShapeFunction::bent(double share) const {
    if (curve_ == 1.0) return share;
    if (curve_ == 2.0) return share * share;
    return std::pow(share, curve_);
}

double ShapeFunction::operator()(double value) const {
    const double v = held(value, from_.min, from_.max, 0.0);
    double out = 0.0;
    if (centred_) {
        const bool below = v < 0.0;
        const double distance = bent(std::min(1.0, v * (below ? below_ : above_)));
        const bool negative = below != invert_;
        if (mapped_) {
            out = between(to_, (negative ? 1.0 - distance : 1.0 + distance) / 2.0);
        } else {
            out = negative ? distance * from_.min : distance * from_.max;
        }
    } else {
        const double t = bent(std::min(1.0, (v - from_.min) * below_));
        out = between(to_, invert_ ? 1.0 - t : t);
    }
    return held(out, to_.min, to_.max, to_.min) + 0.0;  // + 0.0: -0.0 would reach the wire as "-0.0"
}

double ShapeFunction::ramp_step(double frame_seconds) const {
    if (!(ramp_ > 0.0) || !(frame_seconds > 0.0)) return std::numeric_limits<double>::infinity();
    return (to_.max - to_.min) / ramp_ * frame_seconds;
}

}  // namespace vorivaver
