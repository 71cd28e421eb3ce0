#pragma once
// The measured dead zone: how far each stick and each centred axis of a controller that is
// left alone drifts from its centre over a few seconds, and the dead zone setting that would
// hide it. Driven by frames and their time stamps, so it is measured without waiting.

#include "gamepad/gamepad.hpp"

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace vorivaver {

class RestNoiseMeter {
public:
    using Clock = std::chrono::steady_clock;

    /// How long a measure takes.
    static constexpr Clock::duration DURATION = std::chrono::seconds(3);
    /// A reading farther than this from the centre is a hand on the stick, not drift: worn
    /// sticks rest a few hundredths away, at most about a tenth or two.
    static constexpr double MOVED = 0.3;

    struct Stick {
        std::string name;  ///< "left stick (LStickX, LStickY)"
        std::size_t x = 0;
        std::size_t y = 0;
    };
    struct Axis {
        std::string name;  ///< "Axis 2 (LTrigger)"
        std::size_t index = 0;
    };

    /// Measures `sticks` (both axes together) and, of `axes`, those resting within MOVED of
    /// their centre at the first frame (a trigger resting at one end is not measured).
    RestNoiseMeter(std::vector<Stick> sticks, std::vector<Axis> axes, Clock::time_point start);
    /// The sticks `pad`'s profile pairs (LStickX/LStickY, RStickX/RStickY) and its other axes.
    RestNoiseMeter(const Gamepad& pad, Clock::time_point start);

    /// One frame's axis readings (by index, -1..1, before any dead zone) at `now`; true once
    /// the measure is over, after which readings are not taken.
    bool add(Clock::time_point now, std::span<const double> readings);
    /// `pad`'s own readings, read from its joystick before its dead zones.
    bool add(Clock::time_point now, const Gamepad& pad);
    bool done() const { return done_; }

    /// One line per stick and per centred axis: the largest drift seen and the setting that
    /// would hide it, or that it was moved.
    std::vector<std::string> report() const;

private:
    struct Drift {
        std::string name;
        bool stick = false;
        double largest = 0.0;
    };
    std::string line(const Drift& drift) const;

    std::vector<Stick> sticks_;
    std::vector<Axis> axes_;  // the centred ones once the first frame is taken
    std::vector<Drift> drifts_;  // the sticks', then the axes'
    Clock::time_point start_;
    bool started_ = false;
    bool done_ = false;
    std::vector<double> readings_;  // of the joystick, by add(now, pad)
};

}  // namespace vorivaver
