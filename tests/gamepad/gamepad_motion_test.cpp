// The motion and battery sets: what SDL's virtual joysticks lack (sensors, touchpad,
// battery level) supplied through the Gamepad's reading seam; the SDL calls themselves on a
// virtual joystick, which has none of them.
#include "gamepad/gamepad.hpp"
#include "log_capture.hpp"
#include "virtual_joystick.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using ombrixapi::LiveParameterValue;
using testsupport::VirtualJoystick;
using vorivaver::Gamepad;
using Values = std::vector<LiveParameterValue>;

constexpr const char* GROUP = "vORivaver";
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float G = 9.80665F;

// A real SDL joystick with the sensors, touchpad and battery the test supplies.
class MotionJoystick : public vorivaver::SdlJoystick {
public:
    MotionJoystick(SDL_Joystick* joystick, std::map<SDL_SensorType, bool>& enabled_sensors)
        : SdlJoystick(joystick), enabled(enabled_sensors) {}

    std::string power() const override { return power_word; }
    bool open_standard_layout() override { return true; }
    bool has_sensor(SDL_SensorType type) const override { return readings.contains(type); }
    bool enable_sensor(SDL_SensorType type, bool on) override {
        enabled[type] = on;
        return true;
    }
    std::optional<vorivaver::SensorReading> sensor(SDL_SensorType type) const override { return readings.at(type); }
    bool has_touchpad() const override { return true; }
    vorivaver::TouchFinger touch_finger() const override { return finger; }

    std::string power_word = "medium";
    std::map<SDL_SensorType, vorivaver::SensorReading> readings{{SDL_SENSOR_ACCEL, {0.0F, G, 0.0F}},
                                                                {SDL_SENSOR_GYRO, {0.0F, 0.0F, 0.0F}}};
    std::map<SDL_SensorType, bool>& enabled;
    vorivaver::TouchFinger finger;
};

class MotionSet : public ::testing::Test {
protected:
    VirtualJoystick joystick{{.name = "Button Pad", .axes = 0, .buttons = 1}};
    std::map<SDL_SensorType, bool> enabled;
    std::unique_ptr<MotionJoystick> reader = std::make_unique<MotionJoystick>(joystick.open(), enabled);
    MotionJoystick& sensors = *reader;
    Gamepad pad{std::move(reader), GROUP};
};

TEST_F(MotionSet, DefinitionsAndValuesOfSensorsTouchpadAndBattery) {
    pad.set_parameter_sets({.battery = true, .motion = true});
    EXPECT_EQ(enabled, (std::map<SDL_SensorType, bool>{{SDL_SENSOR_ACCEL, true}, {SDL_SENSOR_GYRO, true}}));
    std::vector<std::string> ids;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> ranges;
    for (const auto& d : pad.live_parameters()) {
        ids.push_back(d.id);
        ranges[d.id] = {std::get<std::int64_t>(d.min), std::get<std::int64_t>(d.max)};
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"Button 0", "Battery", "PadTiltX", "PadTiltY", "PadTurnX", "PadTurnY",
                                             "PadTurnZ", "PadTouchX", "PadTouchY", "PadTouchDown"}));
    EXPECT_EQ(ranges["PadTiltY"], (std::pair<std::int64_t, std::int64_t>{-90, 90}));
    EXPECT_EQ(ranges["PadTurnZ"], (std::pair<std::int64_t, std::int64_t>{-1000, 1000}));
    EXPECT_EQ(ranges["PadTouchDown"], (std::pair<std::int64_t, std::int64_t>{0, 1}));

    sensors.power_word = "low";
    sensors.readings[SDL_SENSOR_GYRO] = {0.0F, 100.0F, -1.0F};
    sensors.finger = {.down = true, .x = 0.25F, .y = 1.5F};
    pad.update();
    const Values changes = pad.updated_live_parameter_values();
    ASSERT_EQ(changes.size(), 6u);
    EXPECT_EQ(changes[0], (LiveParameterValue{"Battery", 0.25}));
    EXPECT_EQ(changes[1], (LiveParameterValue{"PadTurnY", 1000.0})) << "capped";
    EXPECT_EQ(changes[2].id, "PadTurnZ");
    EXPECT_NEAR(std::get<double>(changes[2].value), -57.29577951308232, 1e-4);
    EXPECT_EQ(changes[3], (LiveParameterValue{"PadTouchX", 0.25}));
    EXPECT_EQ(changes[4], (LiveParameterValue{"PadTouchY", 1.0})) << "held to its range";
    EXPECT_EQ(changes[5], (LiveParameterValue{"PadTouchDown", std::int64_t{1}}));

    // A lifted finger leaves its place; a battery that stops reporting keeps its level.
    sensors.power_word = "unknown";
    sensors.finger = {.down = false, .x = 0.0F, .y = 0.0F};
    pad.update();
    EXPECT_EQ(pad.updated_live_parameter_values(), (Values{{"PadTouchDown", std::int64_t{0}}}));

    pad.set_parameter_sets({});
    EXPECT_EQ(enabled, (std::map<SDL_SensorType, bool>{{SDL_SENSOR_ACCEL, false}, {SDL_SENSOR_GYRO, false}}))
        << "turned off with the set";
}

TEST_F(MotionSet, TiltIsSmoothedAndBadReadingsNeverReachTheLists) {
    pad.set_parameter_sets({.motion = true});
    const double s30 = std::sin(std::numbers::pi / 6) * G;
    const double c30 = std::cos(std::numbers::pi / 6) * G;
    sensors.readings[SDL_SENSOR_ACCEL] = {0.0F, static_cast<float>(c30), static_cast<float>(s30)};
    pad.update();
    const double first = std::get<double>(pad.live_parameter_values()[1].value);
    EXPECT_GT(first, 0.0);
    EXPECT_LT(first, 30.0) << "smoothed";
    for (int i = 0; i < 40; ++i) pad.update();
    EXPECT_NEAR(std::get<double>(pad.live_parameter_values()[1].value), 30.0, 0.01) << "and settled";

    sensors.readings[SDL_SENSOR_ACCEL] = {NaN, NaN, NaN};
    sensors.readings[SDL_SENSOR_GYRO] = {NaN, std::numeric_limits<float>::infinity(), 3e38F};
    sensors.finger = {.down = true, .x = NaN, .y = -NaN};
    pad.update();
    for (const auto& v : pad.live_parameter_values()) {
        const double number = v.value.index() == 0 ? double(std::get<std::int64_t>(v.value)) : std::get<double>(v.value);
        EXPECT_TRUE(std::isfinite(number)) << v.id;
        EXPECT_LE(std::abs(number), 1000.0) << v.id;
    }
    EXPECT_NEAR(std::get<double>(pad.live_parameter_values()[1].value), 30.0, 0.01) << "the tilt before stays";
}

// A reading no sensor could report (a spike of 1e30, infinity, a value just beyond 32 g or
// 8000 degrees a second) is left out before the smoothing: the tilt and turn before it stay,
// as if the frame had brought no reading, and the next good one goes on from them. A hard
// knock within the sensors' scale is a motion.
TEST_F(MotionSet, ReadingsNoSensorCouldReportAreLeftOutBeforeTheSmoothing) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    pad.set_parameter_sets({.motion = true});
    sensors.readings[SDL_SENSOR_GYRO] = {0.0F, 1.0F, 0.0F};
    for (int i = 0; i < 40; ++i) pad.update();
    const Values level = pad.live_parameter_values();
    ASSERT_EQ(level[2], (LiveParameterValue{"PadTiltY", 0.0}));

    const struct {
        const char* what;
        vorivaver::SensorReading accelerometer;
        vorivaver::SensorReading gyroscope;
    } faults[] = {
        {"a spike", {1e30F, G, 0.0F}, {0.0F, 1e30F, 0.0F}},
        {"infinite", {-INF, G, 0.0F}, {INF, 0.0F, 0.0F}},
        {"just beyond the bounds", {0.0F, G, 33 * G}, {0.0F, 0.0F, 140.0F}},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.what);
        sensors.readings = {{SDL_SENSOR_ACCEL, fault.accelerometer}, {SDL_SENSOR_GYRO, fault.gyroscope}};
        for (int frame = 0; frame < 3; ++frame) {
            pad.update();
            EXPECT_EQ(pad.updated_live_parameter_values(), Values{}) << "frame " << frame;
        }
        sensors.readings = {{SDL_SENSOR_ACCEL, {0.0F, G, 0.0F}}, {SDL_SENSOR_GYRO, {0.0F, 1.0F, 0.0F}}};
        pad.update();
        EXPECT_EQ(pad.live_parameter_values(), level) << "nothing of it kept";
    }

    sensors.readings = {{SDL_SENSOR_ACCEL, {0.0F, G, 31 * G}}, {SDL_SENSOR_GYRO, {0.0F, 1.0F, 139.0F}}};
    pad.update();
    const Values knock = pad.updated_live_parameter_values();
    ASSERT_EQ(knock.size(), 2u);
    EXPECT_EQ(knock[0].id, "PadTiltX");
    EXPECT_GT(std::get<double>(knock[0].value), 45.0);
    EXPECT_EQ(knock[1], (LiveParameterValue{"PadTurnZ", 1000.0})) << "capped";
}

// A virtual joystick has no sensors, touchpad or battery level: the sets offer nothing and
// say so once each.
TEST(MotionSetOnSdl, AVirtualJoystickGetsNoParametersAndOneLineEach) {
    VirtualJoystick joystick(testsupport::full_standard_layout("Xbox 360 Controller"));
    testsupport::LogCapture log;
    Gamepad pad(joystick.open_reader(), GROUP);
    const std::size_t raw = pad.live_parameters().size();
    pad.set_parameter_sets({.battery = true, .motion = true});
    pad.update();
    pad.update();

    EXPECT_EQ(pad.live_parameters().size(), raw);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Battery: the controller with GUID " + pad.guid +
                                            " reports no battery level (power unknown); no \"Battery\" parameter",
                                        "Motion: the controller with GUID " + pad.guid +
                                            " reports no motion sensors and no touchpad; no tilt, turn or touch "
                                            "parameters"}));
}

}  // namespace
