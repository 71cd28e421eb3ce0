// [shape."ID"] and [derived."ID"] as outside input: every key read as declared, each
// mistake refused alone with its line while the rest of its table applies, and a bound on
// how many tables are taken.
#include "settings/settings_reader.hpp"
#include "settings_printers.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using vorivaver::Combine;
using vorivaver::Derivation;
using vorivaver::RefusedSetting;
using vorivaver::Settings;
using vorivaver::Shape;
using vorivaver::ValueRange;
using Shapes = std::map<std::string, Shape, std::less<>>;
using Derived = std::map<std::string, Derivation, std::less<>>;

// Between them the tables give each shape and derived key a valid value. The empty table "Button
// 3" must still yield an entry, one holding the defaults.
TEST(ShapingSettings, EveryKeyIsRead) {
    const auto reading = vorivaver::read_settings(R"([shape."LStickX"]
invert = true
curve = 2
full_at = 0.9
range = [0, 30.5]
ramp = 0.25

[shape."Button 3"]

[derived."Lean"]
from = ["PadRightTrigger", "PadLeftTrigger"]
combine = "SUM"

[derived."Jump"]
from = "RTrigger"
above = 0.5
hysteresis = 0.05
)",
                                                  Settings{});
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reading.refused.empty()) << reading.refused.front().reason;
    // Whole numbers are taken where a fraction is allowed: curve = 2 reads as 2.0 and the 0 in
    // range as 0.0.
    EXPECT_EQ(reading.settings.shape,
              (Shapes{{"Button 3", {}},
                      {"LStickX", {.invert = true, .curve = 2.0, .full_at = 0.9, .range = ValueRange{0.0, 30.5}, .ramp = 0.25}}}));
    // A single id in quotes becomes a list of one, and "SUM" matches Combine::sum despite its
    // capitals.
    EXPECT_EQ(reading.settings.derived,
              (Derived{{"Jump", {.from = {"RTrigger"}, .above = 0.5, .hysteresis = 0.05}},
                       {"Lean", {.from = {"PadRightTrigger", "PadLeftTrigger"}, .combine = Combine::sum}}}));
}

TEST(ShapingSettings, EachMistakeIsRefusedAloneWithItsLineAndTheRestApplies) {
    const auto reading = vorivaver::read_settings(R"([shape."A"]
curve = 10
full_at = 0.05
range = [1, -1]
ramp = -1
invert = 1

[shape."B"]
range = [0, 2000000]
curve = nan

[shape."C"]
range = [0, inf]
ramp = 10

[shape."D"]
range = [0]

[derived."E"]
from = ["a", "b", "c"]

[derived."F"]
combine = "sum"

[derived."G"]
from = "a"
combine = "sum"
hysteresis = 0.1

[derived."H"]
from = ["a", "b"]
combine = "avg"
above = "half"

[derived."I"]
from = "a"
above = 0.5
hysteresis = 0.6
)",
                                                  Settings{});
    // Four different faults share this reason: a reversed pair, a bound of 2000000, an infinite
    // bound and a list of one number.
    const std::string range = "must be two numbers [a, b] with a < b, each from -1000000 to 1000000, not a list";
    EXPECT_EQ(reading.refused,
              (std::vector<RefusedSetting>{
                  {2, "shape.\"A\".curve", "must be a number from 0.2 to 5, not 10", ""},
                  {3, "shape.\"A\".full_at", "must be a number from 0.1 to 1, not 0.05", ""},
                  {4, "shape.\"A\".range", range, ""},
                  {5, "shape.\"A\".ramp", "must be a number from 0 to 10, not -1", ""},
                  {6, "shape.\"A\".invert", "must be true or false, not 1", ""},
                  {9, "shape.\"B\".range", range, ""},
                  {10, "shape.\"B\".curve", "must be a number from 0.2 to 5, not NaN", ""},
                  {13, "shape.\"C\".range", range, ""},
                  {17, "shape.\"D\".range", range, ""},
                  {20, "derived.\"E\".from", "must be one parameter id or two in quotes, not a list", ""},
                  {22, "derived.\"F\"", "lacks from", ""},
                  {27, "derived.\"G\".combine", "applies only with two ids in from", ""},
                  {28, "derived.\"G\".hysteresis", "applies only with above", ""},
                  {32, "derived.\"H\".combine", "must be \"difference\", \"sum\" or \"max\", not \"avg\"", ""},
                  {33, "derived.\"H\".above", "must be a number from -1000000 to 1000000, not \"half\"", ""},
                  {38, "derived.\"I\".hysteresis", "must be a number from 0 to 0.5, not 0.6", ""},
              }));
    // "C" keeps ramp = 10, the inclusive upper bound, beside its refused range. A table whose keys
    // are all refused stays, with defaults.
    EXPECT_EQ(reading.settings.shape, (Shapes{{"A", {}}, {"B", {}}, {"C", {.ramp = 10.0}}, {"D", {}}}));
    // "E" stays with no ids because its from was present but refused, whereas "F", without a from,
    // is missing altogether.
    EXPECT_EQ(reading.settings.derived, (Derived{{"E", {}},
                                                 {"G", {.from = {"a"}}},
                                                 {"H", {.from = {"a", "b"}}},
                                                 {"I", {.from = {"a"}, .above = 0.5}}}));
}

TEST(ShapingSettings, AtMostTheBoundOfTablesIsTaken) {
    std::string text;
    // Each table is valid and has a name of its own, so nothing but the bound can refuse the last
    // three.
    for (std::size_t i = 0; i < vorivaver::MAX_SHAPES + 3; ++i) text += "[shape.\"Id " + std::to_string(i) + "\"]\n";
    const auto reading = vorivaver::read_settings(text, Settings{});
    EXPECT_EQ(reading.settings.shape.size(), vorivaver::MAX_SHAPES);
    // The sum holds however the three extra tables are split between those listed and those just
    // counted.
    ASSERT_EQ(reading.refused.size() + reading.unlisted, 3u);
    EXPECT_EQ(reading.refused.front().reason, "is one entry more than 256 in [shape]: it is left out");
}

}  // namespace
