#pragma once
// The motion set: the controller's tilt and turn rate from its motion sensors, and its
// touchpad's first finger, for what the controller has.

#include "gamepad/joystick_reader.hpp"
#include "gamepad/parameter_list.hpp"

#include <array>
#include <numbers>
#include <optional>

namespace vorivaver {

/// A vector in the pad's axes (X right, Y up out of its face, Z towards the player).
using Vector3 = std::array<double, 3>;

struct Tilt {
    /// -90..90 degrees: positive with the far edge tipped down (the pad tilted forward).
    double x = 0.0;
    /// -90..90 degrees: positive with the right side tipped down.
    double y = 0.0;
};

/// The tilt of a pad whose accelerometer reads `gravity` (pointing up, as an accelerometer
/// at rest reads it); nothing for a vector without a direction (zero or not finite).
std::optional<Tilt> tilt_from_gravity(const Vector3& gravity);

/// A gyroscope rate (radians per second) in degrees per second, capped at ±MAX_TURN_RATE;
/// a value that is not finite stays so (and is kept out of the parameters).
double turn_rate(double radians_per_second);
inline constexpr int MAX_TURN_RATE = 1000;

/// The most a controller's accelerometer (m/s²) and gyroscope (radians per second) report on
/// any axis: twice the widest full scales of the sensors in game controllers (16 g, 4000
/// degrees per second), so that a reading at full scale passes whatever its calibration. A
/// reading beyond them, or not finite, is a fault of the report rather than a motion: it is
/// left out before the smoothing, so one spike cannot hold the tilt.
inline constexpr double MAX_ACCELERATION = 2 * 16 * 9.80665;
inline constexpr double MAX_ROTATION_RATE = 2 * 4000 * std::numbers::pi / 180;

/// Whether each of the reading's values is finite and within ±`bound`.
bool is_reportable(const SensorReading& reading, double bound);

/// Smooths the accelerometer's readings so that a held pad does not shimmer: each reading
/// moves the kept gravity a fixed share of the way (about 30 ms to settle at 100 readings
/// a second). A reading that is not finite is left out.
class GravityFilter {
public:
    static constexpr double SHARE = 0.3;

    /// The kept gravity after `reading`; the first reading is kept as it is.
    std::optional<Vector3> next(const Vector3& reading);

private:
    std::optional<Vector3> kept_;
};

class MotionParameters {
public:
    /// Turns on the accelerometer and the gyroscope where the reader has them, and offers
    /// "PadTiltX", "PadTiltY" (accelerometer), "PadTurnX", "PadTurnY", "PadTurnZ"
    /// (gyroscope), "PadTouchX", "PadTouchY", "PadTouchDown" (touchpad) for what there is;
    /// with none of them, one log line naming the controller by `guid`.
    MotionParameters(JoystickReader& reader, const std::string& guid);
    /// Turns the sensors this set turned on off again.
    ~MotionParameters();
    MotionParameters(const MotionParameters&) = delete;
    MotionParameters& operator=(const MotionParameters&) = delete;

    void read();

    ParameterList& list() { return list_; }
    const ParameterList& list() const { return list_; }

private:
    JoystickReader& reader_;
    bool accelerometer_ = false;
    bool gyroscope_ = false;
    bool touchpad_ = false;
    GravityFilter gravity_;
    ParameterList list_;
};

}  // namespace vorivaver
