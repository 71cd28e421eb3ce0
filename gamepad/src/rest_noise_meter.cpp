/*
 * Measures how far sticks and single axes stray from centre while nobody touches the controller,
 * and words the result as dead zone settings. The constructor pairs axes into sticks and lists the
 * rest; add raises the largest deviation of each until DURATION has passed since the start, and
 * report then writes one line for each. drifts_ holds the sticks first and the axes after them, so
 * its order must match sticks_ and axes_.
 */
#include "gamepad/rest_noise_meter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace vorivaver {
namespace {

using Profile = oSConfig::GameControllerConfig;

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// An axis the reading does not reach counts as centred, so it adds no drift.
double reading(std::span<const double> readings, std::size_t index) {
    return index < readings.size() ? readings[index] : 0.0;
}

std::optional<std::size_t> axis_named(const Gamepad& pad, std::string_view name) {
    for (std::size_t i = 0; i < pad.axis.size(); ++i)
        if (pad.config.named_axis(static_cast<int>(i)) == name) return i;
    return std::nullopt;
}

std::vector<RestNoiseMeter::Stick> sticks_of(const Gamepad& pad) {
    std::vector<RestNoiseMeter::Stick> sticks;
    const struct {
        const char* side;
        std::string_view x;
        std::string_view y;
    } pairs[] = {{"left", Profile::L_STICK_X_NAME, Profile::L_STICK_Y_NAME},
                 {"right", Profile::R_STICK_X_NAME, Profile::R_STICK_Y_NAME}};
    for (const auto& pair : pairs) {
        const auto x = axis_named(pad, pair.x);
        const auto y = axis_named(pad, pair.y);
        // With one half missing there is no distance to measure; the half that exists is then
        // picked up by other_axes as a single axis.
        if (!x || !y) continue;
        sticks.push_back({std::string(pair.side) + " stick (" + std::string(pair.x) + ", " + std::string(pair.y) + ")",
                          *x, *y});
    }
    return sticks;
}

std::vector<RestNoiseMeter::Axis> other_axes(const Gamepad& pad, const std::vector<RestNoiseMeter::Stick>& sticks) {
    std::vector<RestNoiseMeter::Axis> axes;
    for (std::size_t i = 0; i < pad.axis.size(); ++i) {
        if (std::any_of(sticks.begin(), sticks.end(), [i](const auto& s) { return s.x == i || s.y == i; })) continue;
        std::string name = "Axis " + std::to_string(i);
        if (const auto named = pad.config.named_axis(static_cast<int>(i))) name += " (" + std::string(*named) + ")";
        axes.push_back({std::move(name), i});
    }
    return axes;
}

}  // namespace

RestNoiseMeter::RestNoiseMeter(std::vector<Stick> sticks, std::vector<Axis> axes, Clock::time_point start)
    : sticks_(std::move(sticks)), axes_(std::move(axes)), start_(start) {
    // The single axes get their entries in the first add, once it is known which of them rest at
    // centre.
    for (const Stick& stick : sticks_) drifts_.push_back({stick.name, true});
}

RestNoiseMeter::RestNoiseMeter(const Gamepad& pad, Clock::time_point start)
    : RestNoiseMeter(sticks_of(pad), other_axes(pad, sticks_of(pad)), start) {}

bool RestNoiseMeter::add(Clock::time_point now, std::span<const double> readings) {
    // Readings after the end are ignored, so the report no longer changes.
    if (done_) return true;
    if (!started_) {
        started_ = true;
        // An axis that starts further than MOVED from 0 does not rest at centre and is dropped for
        // good. The negated comparison drops a NaN reading too.
        std::erase_if(axes_, [&](const Axis& axis) { return !(std::fabs(reading(readings, axis.index)) <= MOVED); });
        for (const Axis& axis : axes_) drifts_.push_back({axis.name, false});
    }
    for (std::size_t i = 0; i < sticks_.size(); ++i) {
        // The straight distance from centre, not the larger axis: x 0.03 and y 0.04 give 0.05.
        const double distance = std::hypot(reading(readings, sticks_[i].x), reading(readings, sticks_[i].y));
        drifts_[i].largest = std::max(drifts_[i].largest, distance);
    }
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        Drift& drift = drifts_[sticks_.size() + i];
        drift.largest = std::max(drift.largest, std::fabs(reading(readings, axes_[i].index)));
    }
    // Tested last, so the reading that ends the measure still counts.
    done_ = now - start_ >= DURATION;
    return done_;
}

bool RestNoiseMeter::add(Clock::time_point now, const Gamepad& pad) {
    // A negative axis count would turn into a huge size in the cast, hence the floor of 0.
    readings_.resize(static_cast<std::size_t>(std::max(pad.js->num_axes(), 0)));
    for (std::size_t i = 0; i < readings_.size(); ++i) readings_[i] = scale_axis(pad.js->axis(static_cast<int>(i)));
    return add(now, readings_);
}

std::vector<std::string> RestNoiseMeter::report() const {
    if (drifts_.empty()) return {"Dead zone measure: the controller has no sticks or centred axes to measure"};
    std::vector<std::string> lines;
    for (const Drift& drift : drifts_) lines.push_back(line(drift));
    return lines;
}

std::string RestNoiseMeter::line(const Drift& drift) const {
    if (drift.largest > MOVED) {
        return "Dead zone measure: " + drift.name + " was moved during the measure (" + fixed(drift.largest, 2) +
               " from its centre); leave the controller alone and measure again";
    }
    // The smallest setting in hundredths that the drift does not pass (a zone hides what
    // lies within it, its edge included).
    const double setting = std::max(0.0, std::ceil(drift.largest * 100.0 - 1e-9) / 100.0);
    // A drift of 0.0312 gives a setting of 0.04. The 1e-9 absorbs rounding: 0.07 * 100 comes out
    // just above 7 and would otherwise become 0.08. The max turns the -0.0 of a zero drift into
    // 0.0.
    return "Dead zone measure: " + drift.name + " drifted at most " + fixed(drift.largest, 3) + " from its centre: " +
           (drift.stick ? "dead_zone.sticks = " : "dead_zone.axes = ") + fixed(setting, 2) + " hides it";
}

}  // namespace vorivaver
