// The shape and derived functions as tables: centred and one-sided ranges, each key alone
// and all together, the order of operations, keys beyond their bounds, the ramp by frames,
// the combined ranges and the threshold at its edges.
#include "gamepad/derived_parameters.hpp"
#include "gamepad/shapes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using vorivaver::Shape;
using vorivaver::ShapeFunction;
using vorivaver::ValueRange;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr ValueRange STICK{-1.0, 1.0};
constexpr ValueRange TRIGGER{0.0, 1.0};

TEST(ShapeValue, EachKeyAloneAndAllTogetherInTheirOrder) {
    const struct {
        const char* what;
        Shape shape;
        ValueRange from;
        double value;
        double sent;
    } cases[] = {
        {"centred, no key", {}, STICK, -0.25, -0.25},
        {"centred invert", {.invert = true}, STICK, 0.5, -0.5},
        {"centred curve", {.curve = 2.0}, STICK, -0.5, -0.25},
        {"centred full_at", {.full_at = 0.5}, STICK, 0.25, 0.5},
        {"centred full_at caps", {.full_at = 0.5}, STICK, -0.75, -1.0},
        {"centred range, rest", {.range = ValueRange{0.0, 10.0}}, STICK, 0.0, 5.0},
        {"centred range, low end", {.range = ValueRange{0.0, 10.0}}, STICK, -1.0, 0.0},
        {"centred range", {.range = ValueRange{0.0, 10.0}}, STICK, 0.5, 7.5},
        {"centred, all", {.invert = true, .curve = 2.0, .full_at = 0.5, .range = ValueRange{0.0, 100.0}}, STICK, 0.25,
         37.5},
        {"full_at before curve", {.curve = 2.0, .full_at = 0.6}, STICK, 0.3, 0.25},
        {"an angle's range", {.curve = 2.0}, {-90.0, 90.0}, 45.0, 22.5},
        {"uneven centre, below", {}, {-2.0, 1.0}, -1.0, -1.0},
        {"uneven centre, mirrored", {.invert = true}, {-2.0, 1.0}, 1.0, -2.0},
        {"one-sided, no key", {}, TRIGGER, 0.5, 0.5},
        {"one-sided invert", {.invert = true}, TRIGGER, 0.25, 0.75},
        {"one-sided invert, rest", {.invert = true}, TRIGGER, 0.0, 1.0},
        {"one-sided curve", {.curve = 2.0}, TRIGGER, 0.5, 0.25},
        {"one-sided full_at", {.full_at = 0.5}, TRIGGER, 0.25, 0.5},
        {"one-sided range, rest", {.range = ValueRange{-1.0, 1.0}}, TRIGGER, 0.0, -1.0},
        {"one-sided range", {.range = ValueRange{-1.0, 1.0}}, TRIGGER, 0.5, 0.0},
        {"one-sided, all", {.invert = true, .curve = 2.0, .full_at = 0.5, .range = ValueRange{10.0, 20.0}}, TRIGGER, 0.25,
         17.5},
        {"invert after curve", {.invert = true, .curve = 2.0}, TRIGGER, 0.5, 0.75},
        {"a wider one-sided range", {.full_at = 0.5}, {0.0, 1000.0}, 250.0, 500.0},
        {"beyond the range", {}, STICK, 3.0, 1.0},
        {"not a number is the rest", {.range = ValueRange{0.0, 10.0}}, STICK, NaN, 5.0},
        {"curve held to 5", {.curve = 100.0}, TRIGGER, 0.5, 0.03125},
        {"full_at held to 0.1", {.full_at = 0.0}, TRIGGER, 0.05, 0.5},
        {"a curve that is no number is linear", {.curve = NaN}, TRIGGER, 0.5, 0.5},
        {"a reversed range is not sent", {.range = ValueRange{1.0, -1.0}}, STICK, 0.5, 0.5},
        {"an endless range is not sent", {.range = ValueRange{-INF, 1.0}}, STICK, 0.5, 0.5},
        {"a range beyond a million is not sent", {.range = ValueRange{0.0, 2e6}}, TRIGGER, 0.5, 0.5},
        {"a range of a million is", {.range = ValueRange{-1e6, 1e6}}, TRIGGER, 1.0, 1e6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(ShapeFunction(c.shape, c.from)(c.value), c.sent);
    }
}

TEST(ShapeValue, TheRestAndTheRangeSentAreWhatTheDefinitionSays) {
    const struct {
        Shape shape;
        ValueRange from;
        ValueRange range;
        double rest;
    } cases[] = {
        {{}, STICK, STICK, 0.0},
        {{.range = ValueRange{0.0, 10.0}}, STICK, {0.0, 10.0}, 5.0},
        {{.invert = true}, TRIGGER, TRIGGER, 1.0},
        {{.range = ValueRange{10.0, 20.0}}, TRIGGER, {10.0, 20.0}, 10.0},
        {{.invert = true, .range = ValueRange{10.0, 20.0}}, TRIGGER, {10.0, 20.0}, 20.0},
        {{.range = ValueRange{2.0, 2.0}}, TRIGGER, TRIGGER, 0.0},
    };
    for (const auto& c : cases) {
        const ShapeFunction shape(c.shape, c.from);
        EXPECT_EQ(shape.range(), c.range);
        EXPECT_EQ(shape.rest(), c.rest);
        EXPECT_FALSE(std::signbit(shape.rest())) << "no -0.0 on the wire";
    }
}

TEST(Ramp, CrossesTheRangeInItsTimeByFramesAndLandsExactly) {
    const double step = ShapeFunction({.range = ValueRange{0.0, 10.0}, .ramp = 0.5}, TRIGGER).ramp_step(0.01);
    EXPECT_DOUBLE_EQ(step, 0.2) << "the range's width over the ramp, a frame of 10 ms";
    double sent = 0.0;
    int frames = 0;
    while (sent != 10.0 && frames < 1000) {
        const double next = vorivaver::ramp_towards(sent, 10.0, step);
        EXPECT_LE(next - sent, step * (1 + 1e-9));
        EXPECT_LE(next, 10.0) << "never beyond";
        sent = next;
        ++frames;
    }
    EXPECT_EQ(frames, 50);
    EXPECT_EQ(vorivaver::ramp_towards(9.9, 9.95, step), 9.95) << "a step past the target stops on it";
    EXPECT_EQ(vorivaver::ramp_towards(5.0, 1.0, step), 4.8) << "and down";

    EXPECT_TRUE(std::isinf(ShapeFunction({}, TRIGGER).ramp_step(0.01))) << "no ramp: at once";
    EXPECT_TRUE(std::isinf(ShapeFunction({.ramp = NaN}, TRIGGER).ramp_step(0.01)));
    EXPECT_DOUBLE_EQ(ShapeFunction({.ramp = 100.0}, TRIGGER).ramp_step(0.01), 0.001) << "held to ten seconds";
    EXPECT_EQ(vorivaver::ramp_towards(NaN, 0.5, 0.1), 0.5);
}

TEST(Derived, CombinedRangesFollowTheSources) {
    using vorivaver::Combine;
    const struct {
        Combine combine;
        ValueRange first;
        ValueRange second;
        ValueRange range;
    } cases[] = {
        {Combine::difference, TRIGGER, TRIGGER, {-1.0, 1.0}},
        {Combine::sum, TRIGGER, TRIGGER, {0.0, 2.0}},
        {Combine::max, TRIGGER, TRIGGER, {0.0, 1.0}},
        {Combine::difference, STICK, TRIGGER, {-2.0, 1.0}},
        {Combine::max, STICK, TRIGGER, {0.0, 1.0}},
        {Combine::sum, STICK, {-90.0, 90.0}, {-91.0, 91.0}},
    };
    for (const auto& c : cases) EXPECT_EQ(vorivaver::combined_range(c.combine, c.first, c.second), c.range);
    EXPECT_EQ(vorivaver::combined(Combine::difference, 0.75, 0.25), 0.5);
    EXPECT_EQ(vorivaver::combined(Combine::sum, 0.75, 0.25), 1.0);
    EXPECT_EQ(vorivaver::combined(Combine::max, 0.75, 0.25), 0.75);
}

TEST(Derived, AThresholdSwitchesAtTheEdgesOfItsHysteresis) {
    const struct {
        double hysteresis;
        std::vector<std::pair<double, int>> steps;
    } cases[] = {
        {0.05, {{0.54, 0}, {0.55, 1}, {0.5, 1}, {0.45, 1}, {0.449, 0}, {0.5, 0}, {0.549, 0}, {NaN, 0}, {0.6, 1}, {NaN, 1}}},
        {0.0, {{0.4999, 0}, {0.5, 1}, {0.4999, 0}}},
        {2.0, {{0.99, 0}, {1.0, 1}, {0.01, 1}, {-0.01, 0}}},  // held to a band of 0.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hysteresis);
        vorivaver::Threshold threshold(0.5, c.hysteresis);
        for (const auto& [value, expected] : c.steps) EXPECT_EQ(threshold.next(value), expected) << value;
    }
}

}  // namespace
