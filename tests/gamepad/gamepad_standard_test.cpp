// The standard set on SDL's virtual joysticks of the game-controller type, which SDL gives a
// mapping, and the sticks set on both kinds of stick pairing.
#include "gamepad/controller_mappings.hpp"
#include "gamepad/gamepad.hpp"
#include "log_capture.hpp"
#include "virtual_joystick.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ombrixapi::LiveParameter;
using ombrixapi::LiveParameterValue;
using testsupport::VirtualJoystick;
using vorivaver::Gamepad;
using vorivaver::ParameterSets;
using Values = std::vector<LiveParameterValue>;

constexpr const char* GROUP = "vORivaver";
// SDL's standard layout numbers a game-controller virtual joystick's inputs in its own order.
constexpr int LEFT_X = 0, LEFT_Y = 1, RIGHT_X = 2, TRIGGER_RIGHT = 5;
constexpr int BUTTON_A = 0;

const std::vector<std::string> STANDARD_IDS = {
    "PadLeftX",      "PadLeftY",         "PadRightX",    "PadRightY",      "PadLeftTrigger", "PadRightTrigger",
    "PadA",          "PadB",             "PadX",         "PadY",           "PadBack",        "PadGuide",
    "PadStart",      "PadLeftStick",     "PadRightStick", "PadLeftShoulder", "PadRightShoulder", "PadDpadUp",
    "PadDpadDown",   "PadDpadLeft",      "PadDpadRight", "PadMisc1",       "PadPaddle1",     "PadPaddle2",
    "PadPaddle3",    "PadPaddle4"};  // SDL's mapping of a virtual joystick has no touchpad button

std::vector<std::string> ids_of(const std::vector<LiveParameter>& definitions, std::size_t from) {
    std::vector<std::string> ids;
    for (std::size_t i = from; i < definitions.size(); ++i) ids.push_back(definitions[i].id);
    return ids;
}

const LiveParameter* definition(const std::vector<LiveParameter>& definitions, const std::string& id) {
    const auto found = std::find_if(definitions.begin(), definitions.end(), [&](const auto& d) { return d.id == id; });
    return found == definitions.end() ? nullptr : &*found;
}

const ombrixapi::Number* value(const Values& values, const std::string& id) {
    const auto found = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.id == id; });
    return found == values.end() ? nullptr : &found->value;
}

class StandardSet : public ::testing::Test {
protected:
    VirtualJoystick joystick{testsupport::full_standard_layout("Standard Pad")};
    Gamepad pad{joystick.open_reader(), GROUP};
};

TEST_F(StandardSet, DefinitionsFollowTheRawOnesWithTheirRanges) {
    const std::size_t raw = pad.live_parameters().size();
    EXPECT_TRUE(pad.set_parameter_sets({.standard = true}).empty());
    const auto definitions = pad.live_parameters();

    EXPECT_EQ(ids_of(definitions, raw), STANDARD_IDS);
    EXPECT_EQ(*definition(definitions, "PadLeftY"),
              (LiveParameter{"PadLeftY", GROUP, std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, false}));
    EXPECT_EQ(*definition(definitions, "PadRightTrigger"),
              (LiveParameter{"PadRightTrigger", GROUP, std::int64_t{0}, std::int64_t{1}, std::int64_t{0}, false}));
    EXPECT_EQ(*definition(definitions, "PadA"),
              (LiveParameter{"PadA", GROUP, std::int64_t{0}, std::int64_t{1}, std::int64_t{0}, false}));
}

TEST_F(StandardSet, ValuesGoInTheSameListsAfterTheRawOnes) {
    pad.set_parameter_sets({.standard = true});
    pad.update();
    const Values whole = pad.live_parameter_values();
    EXPECT_EQ(whole.back(), (LiveParameterValue{"PadPaddle4", std::int64_t{0}}));
    EXPECT_EQ(*value(whole, "PadRightTrigger"), ombrixapi::Number{0.0}) << "a trigger at rest";

    joystick.set_axis(TRIGGER_RIGHT, 32767);
    joystick.set_button(BUTTON_A, 1);
    joystick.set_axis(LEFT_X, -32768);
    pad.update();
    const Values changes = pad.updated_live_parameter_values();
    EXPECT_EQ(*value(changes, "PadRightTrigger"), ombrixapi::Number{1.0});
    EXPECT_EQ(*value(changes, "PadA"), ombrixapi::Number{std::int64_t{1}});
    EXPECT_EQ(*value(changes, "PadLeftX"), ombrixapi::Number{-1.0});
    EXPECT_EQ(*value(changes, "Axis 5"), ombrixapi::Number{1.0}) << "the raw ids stay";
    EXPECT_EQ(value(changes, "PadB"), nullptr);
    const auto first_standard = std::find_if(changes.begin(), changes.end(),
                                             [](const auto& v) { return v.id.starts_with("Pad"); });
    EXPECT_TRUE(std::none_of(first_standard, changes.end(), [](const auto& v) { return !v.id.starts_with("Pad"); }));
}

TEST_F(StandardSet, SticksTakeTheDeadZoneAndTurningOffRestsEveryValue) {
    pad.set_dead_zones({.sticks = 0.2});
    pad.set_parameter_sets({.standard = true});
    joystick.set_axis(LEFT_X, 3276);  // 0.1: within the zone
    joystick.set_axis(RIGHT_X, 32767);
    pad.update();
    const Values whole = pad.live_parameter_values();
    EXPECT_EQ(*value(whole, "PadLeftX"), ombrixapi::Number{0.0});
    EXPECT_EQ(*value(whole, "PadRightX"), ombrixapi::Number{1.0});

    const Values resting = pad.set_parameter_sets({});
    EXPECT_EQ(resting.size(), STANDARD_IDS.size());
    EXPECT_EQ(*value(resting, "PadLeftY"), ombrixapi::Number{0.0});
    EXPECT_EQ(*value(resting, "PadA"), ombrixapi::Number{std::int64_t{0}});
    EXPECT_EQ(definition(pad.live_parameters(), "PadA"), nullptr);
    EXPECT_EQ(value(pad.live_parameter_values(), "PadA"), nullptr);
}

TEST(StandardMapping, NamesOnlyTheInputsTheControllerHas) {
    // A mapping that also names an axis and a button beyond this joystick's two and one.
    VirtualJoystick joystick({.name = "Mapped Pad", .axes = 2, .buttons = 1});
    // SDL matches a mapping's GUID without the name checksum (its third and fourth bytes).
    std::string guid = vorivaver::guid_text(SDL_JoystickGetDeviceGUID(joystick.device_index()));
    guid.replace(4, 4, "0000");
    ASSERT_GE(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    ASSERT_GE(SDL_GameControllerAddMapping((guid + ",Mapped Pad,a:b0,b:b7,leftx:a0,lefty:a1,rightx:a5,").c_str()), 0)
        << SDL_GetError();
    {
        Gamepad pad(joystick.open_reader(), GROUP);
        pad.set_parameter_sets({.standard = true});
        EXPECT_EQ(ids_of(pad.live_parameters(), 0).size(), 3u + 3u) << "two axes and a button, raw, first";
        EXPECT_EQ(ids_of(pad.live_parameters(), 3), (std::vector<std::string>{"PadLeftX", "PadLeftY", "PadA"}));
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The program's extra mappings reach SDL when a set first needs the standard layout, and
// only then: the source is asked once for the whole run.
TEST(StandardMapping, ExtraMappingsAreHandedToSdlWhenASetFirstNeedsThem) {
    VirtualJoystick joystick({.name = "Extra Mapped Pad", .axes = 2, .buttons = 1});
    std::string guid = vorivaver::guid_text(SDL_JoystickGetDeviceGUID(joystick.device_index()));
    guid.replace(4, 4, "0000");
    const std::string mappings = "# a comment\n" + guid + ",Extra Mapped Pad,a:b0,leftx:a0,lefty:a1,platform:" +
                                 SDL_GetPlatform() + ",\n";
    int asked = 0;
    vorivaver::set_mappings_source([&] {
        ++asked;
        return std::optional<std::string>(mappings);
    });
    {
        Gamepad pad(joystick.open_reader(), GROUP);
        pad.update();
        EXPECT_EQ(asked, 0) << "no set needs them yet";
        pad.set_parameter_sets({.standard = true});
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(ids_of(pad.live_parameters(), 3), (std::vector<std::string>{"PadLeftX", "PadLeftY", "PadA"}));
    }
    Gamepad again(joystick.open_reader(), GROUP);
    again.set_parameter_sets({.standard = true});
    EXPECT_EQ(asked, 1) << "once for the run";
    EXPECT_EQ(ids_of(again.live_parameters(), 3), (std::vector<std::string>{"PadLeftX", "PadLeftY", "PadA"}));
    vorivaver::set_mappings_source({});
}

TEST(StandardMapping, AJoystickWithoutOneGetsNoneAndOneLogLine) {
    VirtualJoystick joystick({.name = "Unmapped Pad", .axes = 2, .buttons = 1});
    testsupport::LogCapture log;
    Gamepad pad(joystick.open_reader(), GROUP);
    pad.set_parameter_sets({.standard = true});
    pad.update();

    EXPECT_EQ(pad.live_parameters().size(), 3u);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Standard names: SDL has no game controller mapping for the "
                                                    "controller with GUID " +
                                                    pad.guid +
                                                    "; a line for it in gamecontrollerdb.txt in the data folder adds one"});
}

// The profile's stick pair where it has one, else the standard layout's.
TEST(StickSet, ComesFromTheProfileOrElseTheStandardLayout) {
    const struct {
        const char* what;
        testsupport::PadLayout layout;
    } cases[] = {
        {"profiled", {.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1}},
        {"standard layout only",
         testsupport::full_standard_layout("Unprofiled Pad")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualJoystick joystick(c.layout);
        Gamepad pad(joystick.open_reader(), GROUP);
        pad.set_parameter_sets({.sticks = true});
        const auto definitions = pad.live_parameters();
        EXPECT_EQ(ids_of(definitions, definitions.size() - 4),
                  (std::vector<std::string>{"LStickAngle", "RStickAngle", "LStickStrength", "RStickStrength"}));

        joystick.set_axis(LEFT_Y, -32768);  // pushed up
        pad.update();
        const Values changes = pad.updated_live_parameter_values();
        EXPECT_EQ(*value(changes, "LStickAngle"), ombrixapi::Number{90.0});
        EXPECT_EQ(*value(changes, "LStickStrength"), ombrixapi::Number{1.0});
        EXPECT_EQ(value(changes, "RStickAngle"), nullptr);
    }
}

TEST(StickSet, AControllerWithoutSticksGetsNone) {
    VirtualJoystick joystick({.name = "Button Box", .axes = 0, .buttons = 4});
    Gamepad pad(joystick.open_reader(), GROUP);
    pad.set_parameter_sets({.sticks = true});
    EXPECT_EQ(pad.live_parameters().size(), 4u);
}

}  // namespace
