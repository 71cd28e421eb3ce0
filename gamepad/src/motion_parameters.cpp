#include "gamepad/motion_parameters.hpp"

#include "ombrixapi/log.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorivaver {
namespace {

constexpr double DEGREES_PER_RADIAN = 180.0 / std::numbers::pi;

bool finite(const Vector3& v) {
    return std::all_of(v.begin(), v.end(), [](double c) { return std::isfinite(c); });
}

Vector3 widened(const SensorReading& reading) { return {reading[0], reading[1], reading[2]}; }

// The sensor's latest reading, nothing when it has none or one no sensor could report.
std::optional<SensorReading> reportable_reading(const JoystickReader& reader, SDL_SensorType type, double bound) {
    auto reading = reader.sensor(type);
    if (reading && !is_reportable(*reading, bound)) reading.reset();
    return reading;
}

bool turned_on(JoystickReader& reader, SDL_SensorType type) {
    return reader.has_sensor(type) && reader.enable_sensor(type, true);
}

}  // namespace

std::optional<Tilt> tilt_from_gravity(const Vector3& gravity) {
    if (!finite(gravity)) return std::nullopt;
    // Scaled to its largest component first: the squares of a huge reading would overflow.
    const double largest = std::max({std::fabs(gravity[0]), std::fabs(gravity[1]), std::fabs(gravity[2])});
    if (!(largest > 0.0)) return std::nullopt;
    const double ux = gravity[0] / largest;
    const double uy = gravity[1] / largest;
    const double uz = gravity[2] / largest;
    // Tipping the far edge down turns "up" towards the player (+Z); the right side down, towards -X.
    return Tilt{std::atan2(uz, std::hypot(ux, uy)) * DEGREES_PER_RADIAN + 0.0,
                std::atan2(-ux, std::hypot(uy, uz)) * DEGREES_PER_RADIAN + 0.0};
}

double turn_rate(double radians_per_second) {
    const double degrees = radians_per_second * DEGREES_PER_RADIAN;
    if (std::isnan(degrees)) return degrees;
    return std::clamp(degrees, -double{MAX_TURN_RATE}, double{MAX_TURN_RATE}) + 0.0;
}

bool is_reportable(const SensorReading& reading, double bound) {
    return std::all_of(reading.begin(), reading.end(), [bound](float value) { return std::fabs(value) <= bound; });
}

std::optional<Vector3> GravityFilter::next(const Vector3& reading) {
    if (!finite(reading)) return kept_;
    if (kept_) {
        for (std::size_t i = 0; i < reading.size(); ++i) (*kept_)[i] += SHARE * (reading[i] - (*kept_)[i]);
    }
    // Two huge readings of opposite signs can overflow the step: start again from the reading.
    if (!kept_ || !finite(*kept_)) kept_ = reading;
    return kept_;
}

MotionParameters::MotionParameters(JoystickReader& reader, const std::string& guid) : reader_(reader) {
    reader_.open_standard_layout();
    accelerometer_ = turned_on(reader_, SDL_SENSOR_ACCEL);
    gyroscope_ = turned_on(reader_, SDL_SENSOR_GYRO);
    touchpad_ = reader_.has_touchpad();
    if (!accelerometer_ && !gyroscope_ && !touchpad_) {
        ombrixapi::log_line("Motion: the controller with GUID " + guid +
                            " reports no motion sensors and no touchpad; no tilt, turn or touch parameters");
    }
    using Kind = ParameterList::Kind;
    if (accelerometer_) {
        list_.add("PadTiltX", -90, 90, Kind::real);
        list_.add("PadTiltY", -90, 90, Kind::real);
    }
    if (gyroscope_) {
        for (const char* id : {"PadTurnX", "PadTurnY", "PadTurnZ"}) list_.add(id, -MAX_TURN_RATE, MAX_TURN_RATE, Kind::real);
    }
    if (touchpad_) {
        list_.add("PadTouchX", 0, 1, Kind::real);
        list_.add("PadTouchY", 0, 1, Kind::real);
        list_.add("PadTouchDown", 0, 1, Kind::whole);
    }
    read();
}

MotionParameters::~MotionParameters() {
    if (accelerometer_) reader_.enable_sensor(SDL_SENSOR_ACCEL, false);
    if (gyroscope_) reader_.enable_sensor(SDL_SENSOR_GYRO, false);
}

void MotionParameters::read() {
    std::size_t next = 0;
    if (accelerometer_) {
        const auto reading = reportable_reading(reader_, SDL_SENSOR_ACCEL, MAX_ACCELERATION);
        const auto gravity = reading ? gravity_.next(widened(*reading)) : std::nullopt;
        if (const auto tilt = gravity ? tilt_from_gravity(*gravity) : std::nullopt) {
            list_.set(next, tilt->x);
            list_.set(next + 1, tilt->y);
        }
        next += 2;
    }
    if (gyroscope_) {
        const auto reading = reportable_reading(reader_, SDL_SENSOR_GYRO, MAX_ROTATION_RATE);
        for (std::size_t axis = 0; axis < 3; ++axis)
            if (reading) list_.set(next + axis, turn_rate((*reading)[axis]));
        next += 3;
    }
    if (touchpad_) {
        const TouchFinger finger = reader_.touch_finger();
        // A lifted finger leaves the place where it was.
        if (finger.down) {
            list_.set(next, finger.x);
            list_.set(next + 1, finger.y);
        }
        list_.set(next + 2, finger.down ? 1.0 : 0.0);
    }
}

}  // namespace vorivaver
