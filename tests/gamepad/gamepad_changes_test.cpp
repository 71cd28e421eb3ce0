// The change list of a Gamepad: which inputs are reported after a read, in which order,
// and with which value types.
#include "gamepad/gamepad.hpp"
#include "ombrixapi/json_text.hpp"
#include "virtual_joystick.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::VirtualJoystick;
using ombrixapi::LiveParameterValue;
using vorivaver::Gamepad;

constexpr const char* GROUP = "vORivaver";
using Values = std::vector<LiveParameterValue>;

LiveParameterValue whole(std::string id, std::int64_t value) { return {std::move(id), value}; }
LiveParameterValue real(std::string id, double value) { return {std::move(id), value}; }

// An "Xbox 360 Controller" with its 6 axes, 11 buttons and 1 hat, everything at rest.
class GamepadChanges : public ::testing::Test {
protected:
    VirtualJoystick joystick{{.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1}};
    Gamepad pad{joystick.open_reader(), GROUP};
};

TEST_F(GamepadChanges, HatAndButtonOfOneFrameGiveHatsBeforeButtonsGenericBeforeNamed) {
    pad.update();
    joystick.set_hat(0, SDL_HAT_RIGHT);
    joystick.set_button(0, 1);
    pad.update();

    EXPECT_EQ(pad.updated_live_parameter_values(),
              (Values{whole("HatX 0", 1), whole("HatY 0", 0), whole("DpadX", 1), whole("DpadY", 0),
                      whole("Button 0", 1), whole("RButtonBottom", 1)}));
    EXPECT_EQ(pad.hats[0], (vorivaver::IntPair{1, 0}));
    EXPECT_EQ(pad.preHats[0], (vorivaver::IntPair{0, 0}));
    EXPECT_EQ(pad.btns[0], 1);
    EXPECT_EQ(pad.preBtns[0], 0);
}

TEST_F(GamepadChanges, FirstListHoldsEveryInputAndAReadWithoutMovementHoldsNone) {
    Values first = pad.updated_live_parameter_values();
    ASSERT_EQ(first.size(), 38u);
    EXPECT_EQ(first[0], real("Axis 0", 0.0));
    EXPECT_EQ(first[1], real("LStickX", 0.0));
    EXPECT_EQ(first[12], whole("HatX 0", 0));
    EXPECT_EQ(first[16], whole("Button 0", 0));
    EXPECT_EQ(first[37], whole("HomeButton", 0));

    pad.update();
    EXPECT_EQ(pad.updated_live_parameter_values(), Values{});
}

TEST_F(GamepadChanges, DeadZonesOrSetsSetSinceTheLastReadStillMoveIt) {
    pad.update();
    EXPECT_FALSE(pad.still_moving()) << "no ball, ramp or motion set";
    pad.set_dead_zones({.axes = 0.2});
    EXPECT_TRUE(pad.still_moving());
    pad.update();
    EXPECT_FALSE(pad.still_moving());
    pad.set_parameter_sets({.sticks = true});
    EXPECT_TRUE(pad.still_moving());
    pad.update();
    EXPECT_FALSE(pad.still_moving());
}

TEST_F(GamepadChanges, ListIsUnchangedUntilTheNextRead) {
    pad.update();
    joystick.set_axis(2, 16000);
    joystick.set_button(4, 1);
    pad.update();

    const Values first = pad.updated_live_parameter_values();
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(pad.updated_live_parameter_values(), first);
}

TEST_F(GamepadChanges, HatWhoseYAloneChangesSendsBothDirections) {
    joystick.set_hat(0, SDL_HAT_UP);
    pad.update();
    joystick.set_hat(0, SDL_HAT_DOWN);
    pad.update();

    EXPECT_EQ(pad.updated_live_parameter_values(),
              (Values{whole("HatX 0", 0), whole("HatY 0", -1), whole("DpadX", 0), whole("DpadY", -1)}));
}

TEST_F(GamepadChanges, HatBitsBecomeRightAndUpPositive) {
    const struct {
        std::uint8_t bits;
        vorivaver::IntPair position;
    } cases[] = {
        {SDL_HAT_CENTERED, {0, 0}},  {SDL_HAT_UP, {0, 1}},        {SDL_HAT_RIGHT, {1, 0}},
        {SDL_HAT_DOWN, {0, -1}},     {SDL_HAT_LEFT, {-1, 0}},     {SDL_HAT_RIGHTUP, {1, 1}},
        {SDL_HAT_RIGHTDOWN, {1, -1}}, {SDL_HAT_LEFTUP, {-1, 1}}, {SDL_HAT_LEFTDOWN, {-1, -1}},
    };
    for (const auto& c : cases) {
        joystick.set_hat(0, c.bits);
        pad.update();
        EXPECT_EQ(pad.hats[0], c.position) << "hat bits " << int{c.bits};
    }
}

TEST_F(GamepadChanges, SmallestAxisStepIsReportedEitherWay) {
    pad.update();
    joystick.set_axis(3, 1);
    pad.update();
    EXPECT_EQ(pad.updated_live_parameter_values(), (Values{real("Axis 3", 1 / 32767.0), real("RStickX", 1 / 32767.0)}));

    joystick.set_axis(3, 0);
    pad.update();
    joystick.set_axis(3, -1);
    pad.update();
    EXPECT_EQ(pad.updated_live_parameter_values(),
              (Values{real("Axis 3", -1 / 32768.0), real("RStickX", -1 / 32768.0)}));
}

TEST_F(GamepadChanges, PressAndReleaseBetweenTwoReadsIsNotReported) {
    pad.update();
    joystick.set_button(3, 1);
    joystick.set_button(3, 0);
    pad.update();

    EXPECT_EQ(pad.updated_live_parameter_values(), Values{});
}

TEST_F(GamepadChanges, ButtonsTravelAsIntegersAndAxesAsReals) {
    auto wire = [](const LiveParameterValue& v) { return ombrixapi::to_json_text(ombrixapi::to_json(v.value)); };
    const Values at_rest = pad.updated_live_parameter_values();
    ASSERT_EQ(at_rest.size(), 38u);
    EXPECT_EQ(wire(at_rest[0]), "0.0");   // Axis 0
    EXPECT_EQ(wire(at_rest[12]), "0");    // HatX 0
    EXPECT_EQ(wire(at_rest[16]), "0");    // Button 0

    joystick.set_axis(0, 32767);
    joystick.set_button(0, 1);
    pad.update();
    const Values moved = pad.updated_live_parameter_values();
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_EQ(wire(moved[0]), "1.0");  // Axis 0
    EXPECT_EQ(ombrixapi::to_json_text(ombrixapi::to_json(moved[2])), R"({"Id": "Button 0", "Value": 1})");
}

TEST_F(GamepadChanges, WholeListsHoldEveryInputAsReadOrAtRestWhateverChanged) {
    joystick.set_axis(0, -32768);
    joystick.set_hat(0, SDL_HAT_LEFTUP);
    joystick.set_button(3, 1);
    pad.update();
    pad.update();  // nothing changed at this read
    ASSERT_EQ(pad.updated_live_parameter_values(), Values{});

    const Values read = pad.live_parameter_values();
    ASSERT_EQ(read.size(), 38u);
    EXPECT_EQ(read[0], real("Axis 0", -1.0));
    EXPECT_EQ(read[1], real("LStickX", -1.0));
    EXPECT_EQ(read[2], real("Axis 1", 0.0));
    EXPECT_EQ((Values{read[12], read[13], read[14], read[15]}),
              (Values{whole("HatX 0", -1), whole("HatY 0", 1), whole("DpadX", -1), whole("DpadY", 1)}));
    EXPECT_EQ((Values{read[22], read[23]}), (Values{whole("Button 3", 1), whole("RButtonTop", 1)}));

    const Values rest = pad.resting_live_parameter_values();
    ASSERT_EQ(rest.size(), read.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        EXPECT_EQ(rest[i].id, read[i].id) << i;
        EXPECT_EQ(rest[i].value, i < 12 ? ombrixapi::Number{0.0} : ombrixapi::Number{std::int64_t{0}}) << rest[i].id;
    }
}

TEST(AxisScale, EndsReadPlusMinusOneAndCentreReadsZero) {
    EXPECT_EQ(vorivaver::scale_axis(-32768), -1.0);
    EXPECT_EQ(vorivaver::scale_axis(0), 0.0);
    EXPECT_EQ(vorivaver::scale_axis(32767), 1.0);
}

}  // namespace
