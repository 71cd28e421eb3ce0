// The measured dead zone, driven by frames with their time stamps: the largest drift of each
// stick and centred axis and the setting that hides it, a stick moved during the measure,
// an axis resting at one end left out, and the measure's end by its time stamps alone.
#include "gamepad/rest_noise_meter.hpp"
#include "virtual_joystick.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using vorivaver::RestNoiseMeter;
using Lines = std::vector<std::string>;

const RestNoiseMeter::Clock::time_point START{};

// A meter of one stick on axes 0 and 1 and the axes 2 and 3 alone, fed `frames` 10 ms apart
// until it is done.
Lines measured(const std::vector<std::vector<double>>& frames) {
    RestNoiseMeter meter({{"left stick (LStickX, LStickY)", 0, 1}}, {{"Axis 2 (LTrigger)", 2}, {"Axis 3", 3}}, START);
    auto now = START;
    for (std::size_t i = 0; !meter.done(); ++i, now += 10ms) meter.add(now, frames[i % frames.size()]);
    return meter.report();
}

TEST(RestNoiseMeter, ReportsTheLargestDriftAndTheSettingThatHidesIt) {
    const struct {
        const char* what;
        std::vector<std::vector<double>> frames;
        Lines report;
    } cases[] = {
        {"still",
         {{0.0, 0.0, 0.0, 0.0}},
         {"Dead zone measure: left stick (LStickX, LStickY) drifted at most 0.000 from its centre: dead_zone.sticks = "
          "0.00 hides it",
          "Dead zone measure: Axis 2 (LTrigger) drifted at most 0.000 from its centre: dead_zone.axes = 0.00 hides it",
          "Dead zone measure: Axis 3 drifted at most 0.000 from its centre: dead_zone.axes = 0.00 hides it"}},
        {"noise, the stick's axes together",
         {{0.01, -0.01, 0.0, 0.002}, {0.03, -0.04, -0.021, 0.0}, {-0.02, 0.0, 0.01, -0.06}},
         {"Dead zone measure: left stick (LStickX, LStickY) drifted at most 0.050 from its centre: dead_zone.sticks = "
          "0.05 hides it",
          "Dead zone measure: Axis 2 (LTrigger) drifted at most 0.021 from its centre: dead_zone.axes = 0.03 hides it",
          "Dead zone measure: Axis 3 drifted at most 0.060 from its centre: dead_zone.axes = 0.06 hides it"}},
        {"a trigger resting at its end is no centred axis",
         {{0.053, 0.0, -1.0, 0.0}, {0.0, 0.0, -0.9, 0.0}},
         {"Dead zone measure: left stick (LStickX, LStickY) drifted at most 0.053 from its centre: dead_zone.sticks = "
          "0.06 hides it",
          "Dead zone measure: Axis 3 drifted at most 0.000 from its centre: dead_zone.axes = 0.00 hides it"}},
        {"a stick moved",
         {{0.0, 0.0, 0.0, 0.0}, {0.6, -0.6, 0.0, 0.4}},
         {"Dead zone measure: left stick (LStickX, LStickY) was moved during the measure (0.85 from its centre); leave "
          "the controller alone and measure again",
          "Dead zone measure: Axis 2 (LTrigger) drifted at most 0.000 from its centre: dead_zone.axes = 0.00 hides it",
          "Dead zone measure: Axis 3 was moved during the measure (0.40 from its centre); leave the controller alone "
          "and measure again"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(measured(c.frames), c.report);
    }
}

TEST(RestNoiseMeter, EndsThreeSecondsAfterItsStartByTheFramesTimeStamps) {
    RestNoiseMeter meter({{"left stick (LStickX, LStickY)", 0, 1}}, {}, START);
    const std::vector<double> still{0.0, 0.0};
    EXPECT_FALSE(meter.add(START, still));
    EXPECT_FALSE(meter.add(START + 2999ms, std::vector<double>{0.01, 0.0}));
    EXPECT_TRUE(meter.add(START + 3s, still));
    EXPECT_TRUE(meter.add(START + 4s, std::vector<double>{0.9, 0.0})) << "no reading after the end";
    EXPECT_EQ(meter.report(), (Lines{"Dead zone measure: left stick (LStickX, LStickY) drifted at most 0.010 from its "
                                     "centre: dead_zone.sticks = 0.01 hides it"}));

    RestNoiseMeter nothing({}, {}, START);
    nothing.add(START + 3s, still);
    EXPECT_EQ(nothing.report(), Lines{"Dead zone measure: the controller has no sticks or centred axes to measure"});
}

TEST(RestNoiseMeter, MeasuresAGamepadsProfileSticksAndCentredAxesBeforeItsDeadZones) {
    testsupport::VirtualJoystick joystick({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    vorivaver::Gamepad pad(joystick.open_reader(), "vORivaver");
    pad.set_dead_zones({.sticks = 0.2, .axes = 0.2});
    joystick.set_axis(2, -32768);  // LTrigger resting at its end
    joystick.set_axis(3, 1311);    // RStickX, 0.04: within the zone, yet measured
    pad.update();
    RestNoiseMeter meter(pad, START);
    for (auto now = START; !meter.add(now, pad); now += 10ms) {
    }
    EXPECT_EQ(meter.report(),
              (Lines{"Dead zone measure: left stick (LStickX, LStickY) drifted at most 0.000 from its centre: "
                     "dead_zone.sticks = 0.00 hides it",
                     "Dead zone measure: right stick (RStickX, RStickY) drifted at most 0.040 from its centre: "
                     "dead_zone.sticks = 0.05 hides it",
                     "Dead zone measure: Axis 5 (RTrigger) drifted at most 0.000 from its centre: dead_zone.axes = "
                     "0.00 hides it"}));
}

}  // namespace
