#include "gamepad/derived_parameters.hpp"

#include <algorithm>
#include <cmath>

namespace vorivaver {

double combined(Combine combine, double first, double second) {
    switch (combine) {
        case Combine::difference: return first - second;
        case Combine::sum: return first + second;
        case Combine::max: return std::max(first, second);
    }
    return first;
}

ValueRange combined_range(Combine combine, const ValueRange& first, const ValueRange& second) {
    switch (combine) {
        case Combine::difference: return {first.min - second.max, first.max - second.min};
        case Combine::sum: return {first.min + second.min, first.max + second.max};
        case Combine::max: return {std::max(first.min, second.min), std::max(first.max, second.max)};
    }
    return first;
}

Threshold::Threshold(double above, double hysteresis, bool on) : on_(on) {
    const double band = std::isfinite(hysteresis) ? std::clamp(hysteresis, 0.0, MAX_HYSTERESIS) : 0.0;
    on_at_ = above + band;
    off_below_ = above - band;
}

int Threshold::next(double value) {
    if (value >= on_at_) on_ = true;
    else if (value < off_below_) on_ = false;
    return on_ ? 1 : 0;
}

}  // namespace vorivaver
