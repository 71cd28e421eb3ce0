// Dead zones: the zoned value of one axis and of a stick's two axes, and a Gamepad on a
// virtual joystick whose axes are zoned as its profile pairs them.
#include "gamepad/dead_zones.hpp"
#include "gamepad/gamepad.hpp"
#include "virtual_joystick.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ombrixapi::LiveParameterValue;
using testsupport::VirtualJoystick;
using vorivaver::DeadZones;
using vorivaver::Gamepad;

TEST(DeadZone, OneAxisReadsItsCentreInsideAndRescalesOutsideWithoutAJump) {
    struct Case {
        double reading, zone, zoned;
    };
    for (const auto& [reading, zone, zoned] : std::vector<Case>{
             {0.05, 0.1, 0.0},     // inside
             {-0.1, 0.1, 0.0},     // at the edge
             {0.1000001, 0.1, 0.0000001 / 0.9},  // just outside: no jump
             {0.55, 0.1, 0.5},     // half-way between edge and end
             {-0.55, 0.1, -0.5},
             {1.0, 0.1, 1.0},      // full travel
             {-1.0, 0.9, -1.0},
             {0.3, 0.0, 0.3},      // no zone: the reading as it is
             {-3.0517578125e-05, 0.0, -3.0517578125e-05},
         }) {
        EXPECT_NEAR(vorivaver::dead_zone_axis(reading, zone), zoned, 1e-12) << reading << " in " << zone;
    }
    // No zone changes nothing, to the last bit.
    EXPECT_EQ(vorivaver::dead_zone_axis(0.123456789, 0.0), 0.123456789);
}

TEST(DeadZone, AStickIsZonedByItsDistanceFromTheCentre) {
    struct Case {
        double x, y, zone, zoned_x, zoned_y;
    };
    const double diagonal = std::sqrt(0.5);
    for (const auto& c : std::vector<Case>{
             {0.05, 0.05, 0.1, 0.0, 0.0},  // each axis alone would pass 0.05; together 0.07: inside
             {0.08, 0.06, 0.1, 0.0, 0.0},  // at the edge: distance 0.1
             {0.09, 0.0, 0.1, 0.0, 0.0},
             {0.55, 0.0, 0.1, 0.5, 0.0},   // along an axis as one axis alone
             {0.0, -1.0, 0.1, 0.0, -1.0},  // full travel
             {0.55 * diagonal, 0.55 * diagonal, 0.1, 0.5 * diagonal, 0.5 * diagonal},  // direction kept
             {1.0, 1.0, 0.2, 1.0, 1.0},    // a square gate's corner stays within -1..1
             {0.3, -0.2, 0.0, 0.3, -0.2},
         }) {
        const auto [x, y] = vorivaver::dead_zone_stick(c.x, c.y, c.zone);
        EXPECT_NEAR(x, c.zoned_x, 1e-12) << c.x << ", " << c.y << " in " << c.zone;
        EXPECT_NEAR(y, c.zoned_y, 1e-12) << c.x << ", " << c.y << " in " << c.zone;
    }
}

// A PS4 profile: axes 0/1 are LStickX/LStickY, 2/3 RStickX/RStickY, 4/5 the triggers.
class ZonedGamepad : public ::testing::Test {
protected:
    static constexpr std::int16_t FIVE_HUNDREDTHS = 1638;  // 1638 / 32767, about 0.05

    double value_of(const std::vector<LiveParameterValue>& values, const std::string& id) {
        for (const auto& value : values)
            if (value.id == id) return std::get<double>(value.value);
        ADD_FAILURE() << id << " not in the list";
        return NAN;
    }

    VirtualJoystick joystick{{.name = "PS4 Controller", .axes = 6, .buttons = 16}};
    Gamepad pad{joystick.open_reader(), "vORivaver"};
};

TEST_F(ZonedGamepad, AStickRestingInsideItsZoneSendsNoChange) {
    pad.set_dead_zones({.sticks = 0.1});
    pad.update();
    joystick.set_axis(0, FIVE_HUNDREDTHS);
    joystick.set_axis(1, -FIVE_HUNDREDTHS);
    pad.update();
    EXPECT_EQ(pad.axis[0], 0.0);
    EXPECT_EQ(pad.axis[1], 0.0);
    for (std::int16_t drift : {1500, 1700, 1638}) {  // drifting inside the zone
        joystick.set_axis(0, drift);
        pad.update();
        EXPECT_TRUE(pad.updated_live_parameter_values().empty()) << drift;
    }
}

TEST_F(ZonedGamepad, NamedAndGenericIdsCarryTheZonedValue) {
    pad.set_dead_zones({.sticks = 0.2});
    pad.update();
    joystick.set_axis(2, 32767);  // RStickX at full travel
    joystick.set_axis(3, 16384);  // RStickY half-way
    pad.update();
    const auto changes = pad.updated_live_parameter_values();
    const double right_x = value_of(changes, "Axis 2");
    const double right_y = value_of(changes, "Axis 3");
    EXPECT_EQ(value_of(changes, "RStickX"), right_x);
    EXPECT_EQ(value_of(changes, "RStickY"), right_y);
    const auto expected = vorivaver::dead_zone_stick(1.0, 16384 / 32767.0, 0.2);
    EXPECT_EQ(right_x, expected.first);
    EXPECT_EQ(right_y, expected.second);
    EXPECT_EQ(value_of(pad.live_parameter_values(), "RStickX"), right_x) << "the whole state too";
}

TEST_F(ZonedGamepad, TriggersAreLeftAloneUnlessAxesOrAnEntryNamesThem) {
    joystick.set_axis(4, FIVE_HUNDREDTHS);  // LTrigger
    joystick.set_axis(5, FIVE_HUNDREDTHS);  // RTrigger
    const double reading = FIVE_HUNDREDTHS / 32767.0;
    struct Case {
        DeadZones zones;
        double left, right;
    };
    for (const auto& [zones, left, right] : std::vector<Case>{
             {{.sticks = 0.3}, reading, reading},
             {{.axes = 0.1}, 0.0, 0.0},
             {{.parameters = {{"RTrigger", 0.1}}}, reading, 0.0},
             {{.parameters = {{"Axis 4", 0.1}}}, 0.0, reading},
             // Both ids of one axis: the generic one's zone counts.
             {{.parameters = {{"Axis 4", 0.0}, {"LTrigger", 0.1}}}, reading, reading},
         }) {
        pad.set_dead_zones(zones);
        pad.update();
        EXPECT_EQ(pad.axis[4], left);
        EXPECT_EQ(pad.axis[5], right);
    }
}

TEST_F(ZonedGamepad, AStickAxisWithAnEntryOfItsOwnIsZonedAlone) {
    pad.set_dead_zones({.sticks = 0.1, .parameters = {{"LStickX", 0.5}}});
    joystick.set_axis(0, 19660);  // 0.6
    joystick.set_axis(1, 2621);   // 0.08
    pad.update();
    EXPECT_NEAR(pad.axis[0], 0.2, 1e-4);  // (0.6 - 0.5) / 0.5
    EXPECT_EQ(pad.axis[1], 0.0) << "LStickY keeps the sticks' zone, alone";
}

TEST(ZonedGamepadWithoutProfile, ZonesEveryAxisAloneWithTheAxesZone) {
    VirtualJoystick joystick({.name = "Generic USB Joystick", .axes = 2});
    Gamepad pad(joystick.open_reader(), "vORivaver");
    pad.set_dead_zones({.sticks = 0.5, .axes = 0.1});
    joystick.set_axis(0, 2621);   // 0.08: inside
    joystick.set_axis(1, 9830);   // 0.3: outside, and no stick pairs it
    pad.update();
    EXPECT_EQ(pad.axis[0], 0.0);
    EXPECT_NEAR(pad.axis[1], (9830 / 32767.0 - 0.1) / 0.9, 1e-12);
}

}  // namespace
