// The conversions of the parameter sets, as tables: stick direction and strength, tilt from
// gravity, turn rates, battery levels, and the guard every set's values pass.
#include "gamepad/battery_parameters.hpp"
#include "gamepad/motion_parameters.hpp"
#include "gamepad/parameter_list.hpp"
#include "gamepad/stick_parameters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using ombrixapi::LiveParameterValue;
using vorivaver::ParameterList;
using Values = std::vector<LiveParameterValue>;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double G = 9.80665;

TEST(StickPolar, DirectionAndStrengthOfEachPush) {
    const double diagonal = std::sqrt(0.5);
    const struct {
        const char* what;
        double x, y, last;
        double angle, strength;
    } cases[] = {
        {"right", 1.0, 0.0, 0.0, 0.0, 1.0},
        {"up (SDL's Y is negative)", 0.0, -1.0, 0.0, 90.0, 1.0},
        {"left", -1.0, 0.0, 0.0, 180.0, 1.0},
        {"down", 0.0, 1.0, 0.0, -90.0, 1.0},
        {"half-way down-left", -0.5 * diagonal, 0.5 * diagonal, 0.0, -135.0, 0.5},
        {"a square gate's corner is capped", 1.0, -1.0, 0.0, 45.0, 1.0},
        {"let go: the last direction stays", 0.0, 0.0, 135.0, 135.0, 0.0},
        {"let go after pushing up-left", -0.0, 0.0, -45.0, -45.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto polar = vorivaver::stick_polar(c.x, c.y, c.last);
        EXPECT_NEAR(polar.angle, c.angle, 1e-9);
        EXPECT_NEAR(polar.strength, c.strength, 1e-9);
    }
}

TEST(StickParameters, LetGoKeepsTheAngleAndAMissingStickHasNoParameters) {
    vorivaver::StickParameters sticks(true, false);
    std::vector<ombrixapi::LiveParameter> definitions;
    sticks.list().append_definitions(definitions, "vORivaver");
    ASSERT_EQ(definitions.size(), 2u);
    EXPECT_EQ(definitions[0], (ombrixapi::LiveParameter{"LStickAngle", "vORivaver", std::int64_t{0}, std::int64_t{180},
                                                        std::int64_t{-180}, false}));
    EXPECT_EQ(definitions[1].id, "LStickStrength");

    sticks.read(std::pair{0.0, -0.5}, std::nullopt);
    sticks.list().keep_previous();
    sticks.read(std::pair{0.0, 0.0}, std::nullopt);
    Values changes;
    sticks.list().append_changes(changes);
    EXPECT_EQ(changes, (Values{{"LStickStrength", 0.0}})) << "the angle stays at 90";
    Values values;
    sticks.list().append_values(values);
    EXPECT_EQ(values, (Values{{"LStickAngle", 90.0}, {"LStickStrength", 0.0}}));
}

TEST(TiltFromGravity, ForwardBackAndLeftRight) {
    const double s30 = std::sin(std::numbers::pi / 6) * G;
    const double c30 = std::cos(std::numbers::pi / 6) * G;
    const struct {
        const char* what;
        vorivaver::Vector3 gravity;
        std::optional<vorivaver::Tilt> tilt;
    } cases[] = {
        {"lying flat", {0.0, G, 0.0}, vorivaver::Tilt{0.0, 0.0}},
        {"far edge 30 degrees down", {0.0, c30, s30}, vorivaver::Tilt{30.0, 0.0}},
        {"far edge 30 degrees up", {0.0, c30, -s30}, vorivaver::Tilt{-30.0, 0.0}},
        {"right side 30 degrees down", {-s30, c30, 0.0}, vorivaver::Tilt{0.0, 30.0}},
        {"standing on its left side", {G, 0.0, 0.0}, vorivaver::Tilt{0.0, -90.0}},
        {"held upright, face to the player", {0.0, 0.0, G}, vorivaver::Tilt{90.0, 0.0}},
        {"upside down reads level", {0.0, -G, 0.0}, vorivaver::Tilt{0.0, 0.0}},
        {"only the direction counts, however huge", {0.0, 1e308, 1e308}, vorivaver::Tilt{45.0, 0.0}},
        {"no gravity: no direction", {0.0, 0.0, 0.0}, std::nullopt},
        {"not a number", {NaN, G, 0.0}, std::nullopt},
        {"infinite", {0.0, INF, 0.0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto tilt = vorivaver::tilt_from_gravity(c.gravity);
        ASSERT_EQ(tilt.has_value(), c.tilt.has_value());
        if (!tilt) continue;
        EXPECT_NEAR(tilt->x, c.tilt->x, 1e-9);
        EXPECT_NEAR(tilt->y, c.tilt->y, 1e-9);
    }
}

TEST(GravityFilter, SmoothsLeavesOutBadReadingsAndRecoversFromOverflow) {
    vorivaver::GravityFilter filter;
    EXPECT_EQ(filter.next({NaN, 0.0, 0.0}), std::nullopt) << "nothing kept yet";
    EXPECT_EQ(filter.next({0.0, 10.0, 0.0}), (vorivaver::Vector3{0.0, 10.0, 0.0})) << "the first as it is";
    const auto moved = filter.next({0.0, 0.0, 10.0});
    EXPECT_NEAR((*moved)[1], 10.0 * (1 - vorivaver::GravityFilter::SHARE), 1e-12);
    EXPECT_NEAR((*moved)[2], 10.0 * vorivaver::GravityFilter::SHARE, 1e-12);
    EXPECT_EQ(filter.next({INF, 0.0, 0.0}), moved) << "left out";

    filter.next({0.0, -1.7e308, 0.0});
    const auto after_overflow = filter.next({0.0, 1.7e308, 0.0});
    EXPECT_EQ(after_overflow, (vorivaver::Vector3{0.0, 1.7e308, 0.0}));
}

TEST(TurnRate, DegreesPerSecondCappedAt1000) {
    const struct {
        double radians;
        double degrees;
    } cases[] = {
        {0.0, 0.0}, {std::numbers::pi, 180.0}, {-std::numbers::pi / 2, -90.0}, {100.0, 1000.0}, {-1e300, -1000.0}, {INF, 1000.0}, {-INF, -1000.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(vorivaver::turn_rate(c.radians), c.degrees, 1e-9) << c.radians;
    EXPECT_TRUE(std::isnan(vorivaver::turn_rate(NaN)));
}

TEST(BatteryLevel, EachPowerWord) {
    const struct {
        const char* word;
        std::optional<double> level;
    } cases[] = {
        {"empty", 0.0},         {"low", 0.25},          {"medium", 0.6}, {"full", 1.0},
        {"wired", 1.0},         {"unknown", std::nullopt}, {"max", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(vorivaver::battery_level(c.word), c.level) << c.word;
}

// Whatever a conversion lets through, the list sends only finite values within the range.
// Each row reads 12.5 first, then its own reading, into a list of its own.
TEST(ParameterList, OnlyFiniteValuesWithinTheRangeLeaveIt) {
    const struct {
        const char* what;
        double reading;
        Values values;
    } cases[] = {
        {"in range", 12.5, {{"Real", 12.5}, {"Whole", std::int64_t{1}}}},
        {"not a number keeps the value before", NaN, {{"Real", 12.5}, {"Whole", std::int64_t{1}}}},
        {"infinite keeps the value before", -INF, {{"Real", 12.5}, {"Whole", std::int64_t{1}}}},
        {"huge is held at the ends", 1e300, {{"Real", 90.0}, {"Whole", std::int64_t{1}}}},
        {"below the range", -1e300, {{"Real", -90.0}, {"Whole", std::int64_t{0}}}},
        {"negative zero is zero", -0.0, {{"Real", 0.0}, {"Whole", std::int64_t{0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterList list;
        list.add("Real", -90, 90, ParameterList::Kind::real);
        list.add("Whole", 0, 1, ParameterList::Kind::whole);
        for (const double reading : {12.5, c.reading}) {
            list.set(0, reading);
            list.set(1, reading);
        }
        Values values;
        list.append_values(values);
        EXPECT_EQ(values, c.values);
        EXPECT_FALSE(std::signbit(std::get<double>(values[0].value)) && std::get<double>(values[0].value) == 0.0);
    }
}

}  // namespace
