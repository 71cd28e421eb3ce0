// [bindings] and [[binding]] as the file gives them: each binding read on its own, whatever
// of it is wrong refusing that binding alone, with its number kept, and colours as the JSON
// the host takes.
#include "settings/binding_declarations.hpp"
#include "settings/settings_reader.hpp"
#include "settings_printers.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorivaver::BindingAction;
using vorivaver::BindingModels;
using vorivaver::BindingSettings;
using vorivaver::BindingWhen;
using vorivaver::read_settings;
using vorivaver::RefusedSetting;
using vorivaver::Settings;

TEST(BindingSettings, EachBindingIsReadWithItsActionsKeys) {
    const auto reading = read_settings(R"([bindings]
face_button_motions = false
long_press = 0.3

[[binding]]
input = "PadA"
with = "PadLeftShoulder"
when = "HOLD"
action = "expression"
expression = "Smile"
models = "current"
cooldown = 1

[[binding]]
input = "Button 3"
action = "color"
multiply = { r = 255, g = 0.5, name = "red", list = [1, true] }

[[binding]]
input = "PadB"
when = "long"
action = "move"
x = -0.5
scale = 2
seconds = 0.25
interpolation = "Linear"
)",
                                       Settings{});
    EXPECT_TRUE(reading.refused.empty()) << reading.refused.front().setting << " " << reading.refused.front().reason;
    EXPECT_EQ(reading.settings.bindings, (vorivaver::BindingOptions{.face_button_motions = false, .long_press = 0.3}));
    const std::vector<BindingSettings> expected{
        {.input = "PadA",
         .with = "PadLeftShoulder",
         .when = BindingWhen::hold,
         .action = BindingAction::expression,
         .expression = "Smile",
         .models = BindingModels::current,
         .cooldown = 1.0},
        {.input = "Button 3",
         .action = BindingAction::color,
         .multiply = boost::json::parse(R"({"r": 255, "g": 0.5, "name": "red", "list": [1, true]})")},
        {.input = "PadB",
         .when = BindingWhen::long_press,
         .action = BindingAction::move,
         .seconds = 0.25,
         .x = -0.5,
         .scale = 2.0,
         .interpolation = "Linear"},
    };
    EXPECT_EQ(reading.settings.binding, expected);
}

TEST(BindingSettings, AMistakeRefusesItsBindingAloneWhichKeepsItsNumber) {
    const auto reading = read_settings(R"([[binding]]
input = "PadA"
when = "sometimes"
action = "expression"
expression = "Smile"

[[binding]]
action = "reset_pose"

[[binding]]
input = "PadB"
action = "dance"

[[binding]]
input = "PadX"
action = "motion"
expression = "Smile"
motion = "Wave"

[[binding]]
input = "PadY"
action = "color"
multiply = 1979-05-27
cooldown = 20
screan = {}

[[binding]]
input = "PadA"
action = "reset_pose"
)",
                                       Settings{});
    EXPECT_EQ(reading.refused,
              (std::vector<RefusedSetting>{
                  {3, "binding[1].when", "must be \"press\", \"hold\", \"toggle\" or \"long\", not \"sometimes\"; binding 1 does not act", ""},
                  {7, "binding[2]", "lacks input; binding 2 does not act", ""},
                  {12, "binding[3].action",
                   "must be \"expression\", \"stop_expressions\", \"motion\", \"stop_motion\", \"item\", \"color\", "
                   "\"move\", \"reset_pose\", \"model\" or \"profile\", not \"dance\"; binding 3 does not act",
                   ""},
                  {17, "binding[4].expression", "is a key of action = \"expression\" alone; binding 4 does not act", ""},
                  {23, "binding[5].multiply",
                   "must be a table, list, text, finite number, true or false, not a date or time; binding 5 does not act",
                   ""},
                  {24, "binding[5].cooldown", "must be a number from 0 to 10, not 20; binding 5 does not act", ""},
                  {25, "binding[5].screan", "is no setting; did you mean binding[5].screen?; binding 5 does not act", ""},
              }));
    const auto& bindings = reading.settings.binding;
    ASSERT_EQ(bindings.size(), 6u) << "refused bindings keep their places";
    EXPECT_EQ(bindings[0].refused, "when must be \"press\", \"hold\", \"toggle\" or \"long\", not \"sometimes\"");
    EXPECT_EQ(bindings[1].refused, "lacks input");
    EXPECT_EQ(bindings[4].refused, "multiply must be a table, list, text, finite number, true or false, not a date or time");
    EXPECT_EQ(bindings[5], (BindingSettings{.input = "PadA", .action = BindingAction::reset_pose})) << "the others apply";
}

TEST(BindingSettings, BindingsBeyondTheMostAreLeftOutWithOneLine) {
    std::string text;
    for (std::size_t i = 0; i < vorivaver::MAX_BINDINGS + 5; ++i) text += "[[binding]]\ninput = \"PadA\"\naction = \"reset_pose\"\n";
    const auto reading = read_settings(text, Settings{});
    EXPECT_EQ(reading.settings.binding.size(), vorivaver::MAX_BINDINGS);
    ASSERT_EQ(reading.refused.size(), 1u);
    EXPECT_EQ(reading.refused.front().reason, "holds 133 tables, more than 128: those after the first 128 are left out");
}

}  // namespace
