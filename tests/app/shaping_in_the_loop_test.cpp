// Shapes and derived parameters end to end: a settings file, a virtual pad and the simulated
// host. A shaped range and derived parameters reach the host's definitions and values, a
// change while running inserts the definitions it changes, and what leaves goes back as it
// now stands.
#include "settings_loop_fixture.hpp"

#include <string>

namespace {

using testsupport::VirtualJoystick;

// SDL's standard layout numbers this pad's axes its own way.
constexpr int LEFT_X = 0, TRIGGER_RIGHT = 5;

const std::string SHAPED = R"([parameters]
standard = true

[shape."PadLeftX"]
range = [0.0, 30.0]

[derived."Lean"]
from = ["PadRightTrigger", "PadLeftTrigger"]

[derived."Pull"]
from = "PadRightTrigger"
above = 0.5
hysteresis = 0.05
)";

class ShapingInTheLoop : public testsupport::SettingsLoopFixture {
protected:
    boost::json::value definition(const std::string& id, const char* field) const {
        const auto& definitions = host->live_parameters();
        const auto found = definitions.find(id);
        return found == definitions.end() ? boost::json::value(nullptr) : found->second.at(field);
    }
    boost::json::value value(const std::string& id) const {
        const auto& values = host->live_parameter_values();
        const auto found = values.find(id);
        return found == values.end() ? boost::json::value(nullptr) : found->second;
    }
    bool host_holds(const std::string& id, const boost::json::value& expected) {
        return run_until([&] { return value(id) == expected; });
    }
};

TEST_F(ShapingInTheLoop, ADerivedParameterAndAShapedRangeArriveAtTheHost) {
    VirtualJoystick pad(testsupport::full_standard_layout("Standard Pad"));
    start(SHAPED);
    ASSERT_TRUE(run_until_bridging());
    EXPECT_EQ(definition("PadLeftX", "Min"), boost::json::value(0));
    EXPECT_EQ(definition("PadLeftX", "Max"), boost::json::value(30));
    EXPECT_EQ(definition("PadLeftX", "Base"), boost::json::value(15));
    EXPECT_EQ(definition("Axis 0", "Max"), boost::json::value(1)) << "a shape changes only its own id";
    EXPECT_EQ(definition("Lean", "Min"), boost::json::value(-1));
    EXPECT_EQ(definition("Lean", "Group"), boost::json::value("vORivaver"));
    EXPECT_EQ(definition("Pull", "Max"), boost::json::value(1));
    EXPECT_EQ(value("PadLeftX"), boost::json::value(15.0)) << "the rest, shaped";
    EXPECT_EQ(value("Lean"), boost::json::value(0.0));
    EXPECT_EQ(value("Pull"), boost::json::value(0));

    pad.set_axis(LEFT_X, 32767);
    pad.set_axis(TRIGGER_RIGHT, 32767);
    ASSERT_TRUE(host_holds("Pull", boost::json::value(1)));
    ASSERT_TRUE(host_holds("PadLeftX", boost::json::value(30.0)));
    EXPECT_EQ(value("Lean"), boost::json::value(1.0));
    EXPECT_EQ(value("Axis 0"), boost::json::value(1.0));

    // A narrower range while running: the changed definition goes in again, then the whole state.
    const std::size_t insertions = count("InsertLiveParameters");
    std::string narrower = SHAPED;
    narrower.replace(narrower.find("[0.0, 30.0]"), 11, "[0.0, 10.0]");
    ASSERT_TRUE(change_settings(narrower, read_line()));
    ASSERT_TRUE(host_holds("PadLeftX", boost::json::value(10.0)));
    EXPECT_EQ(count("InsertLiveParameters"), insertions + 1);
    EXPECT_EQ(definition("PadLeftX", "Max"), boost::json::value(10));

    // Without them: PadLeftX as it reads, the derived ones at rest.
    ASSERT_TRUE(change_settings("[parameters]\nstandard = true\n", read_line()));
    ASSERT_TRUE(host_holds("PadLeftX", boost::json::value(1.0)));
    EXPECT_EQ(definition("PadLeftX", "Min"), boost::json::value(-1));
    EXPECT_EQ(value("Lean"), boost::json::value(0.0));
    EXPECT_EQ(value("Pull"), boost::json::value(0));
}

// The press is the controller's only change: the frames after it, at rest, move the ramp on.
TEST_F(ShapingInTheLoop, ARampGoesOnToItsValueWhileThePadRests) {
    VirtualJoystick pad({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    start("[shape.\"Button 0\"]\nramp = 0.2\n");
    ASSERT_TRUE(run_until_bridging());
    pad.set_button(0, 1);
    ASSERT_TRUE(host_holds("Button 0", boost::json::value(1.0)));
    EXPECT_EQ(value("RButtonBottom"), boost::json::value(1)) << "the profile's id, unshaped, at once";
}

TEST_F(ShapingInTheLoop, MistakesAreLoggedOnceAndTheRestApplies) {
    VirtualJoystick pad({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    start(R"([shape."PadA"]
invert = true

[shape."RButtonTop"]
invert = true
curve = 9

[derived."Jump"]
from = "PadA"

[derived."Both"]
from = ["RButtonBottom", "RButtonRight"]
combine = "sum"
)");
    ASSERT_TRUE(run_until_bridging());
    ASSERT_TRUE(run_frames(3));
    EXPECT_EQ(lines_starting("Shape of \"PadA\" does nothing"), 1u);
    EXPECT_TRUE(log.contains("Derived parameter \"Jump\" left out: \"PadA\" is no parameter of the held controller"));
    EXPECT_TRUE(log.contains_prefix("Settings read from " + testsupport::utf8(settings_path) + ", except"))
        << "the curve of 9";
    EXPECT_EQ(definition("RButtonTop", "Base"), boost::json::value(1)) << "inverted all the same";
    EXPECT_EQ(value("Both"), boost::json::value(0));
    pad.set_button(0, 1);
    ASSERT_TRUE(host_holds("Both", boost::json::value(1)));
}

}  // namespace
