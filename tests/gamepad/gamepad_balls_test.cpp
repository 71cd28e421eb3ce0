// Trackballs, which SDL's virtual joysticks lack, supplied through the Gamepad's reading seam.
#include "gamepad/gamepad.hpp"
#include "virtual_joystick.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

using testsupport::VirtualJoystick;
using ombrixapi::LiveParameterValue;
using vorivaver::Gamepad;

constexpr const char* GROUP = "vORivaver";
using vorivaver::IntPair;
using Values = std::vector<LiveParameterValue>;

// A real SDL joystick with two trackballs whose motion the test supplies; it counts reads,
// since every read of a ball consumes its gathered motion.
class JoystickWithBalls : public vorivaver::SdlJoystick {
public:
    using SdlJoystick::SdlJoystick;

    int num_balls() const override { return 2; }
    std::pair<int, int> ball(int index) override {
        ++reads[static_cast<std::size_t>(index)];
        return std::exchange(gathered[static_cast<std::size_t>(index)], IntPair{0, 0});
    }

    void move(int index, int dx, int dy) {
        IntPair& g = gathered[static_cast<std::size_t>(index)];
        g = {g.first + dx, g.second + dy};
    }

    std::array<IntPair, 2> gathered{};
    std::array<int, 2> reads{};
};

class GamepadBalls : public ::testing::Test {
protected:
    VirtualJoystick joystick{{.name = "Xbox 360 Controller", .axes = 0, .buttons = 1, .hats = 0}};
    std::unique_ptr<JoystickWithBalls> reader = std::make_unique<JoystickWithBalls>(joystick.open());
    JoystickWithBalls& balls = *reader;
    Gamepad pad{std::move(reader), GROUP};
};

LiveParameterValue whole(std::string id, std::int64_t value) { return {std::move(id), value}; }

TEST_F(GamepadBalls, BallsHaveGenericDefinitionsAfterEverythingElse) {
    std::vector<std::string> ids;
    for (const auto& d : pad.live_parameters()) ids.push_back(d.id);

    EXPECT_EQ(ids, (std::vector<std::string>{"RButtonBottom", "Button 0", "BallX 0", "BallY 0", "BallX 1", "BallY 1"}));
}

TEST_F(GamepadBalls, SameMotionTwiceIsReportedOnceAndStoppingReportsZero) {
    pad.update();
    balls.move(1, 3, -2);
    pad.update();
    EXPECT_EQ(pad.updated_live_parameter_values(), (Values{whole("BallX 1", 3), whole("BallY 1", -2)}));

    balls.move(1, 3, -2);
    pad.update();
    EXPECT_EQ(pad.updated_live_parameter_values(), Values{});

    pad.update();
    EXPECT_EQ(pad.updated_live_parameter_values(), (Values{whole("BallX 1", 0), whole("BallY 1", 0)}));
}

TEST_F(GamepadBalls, AMovedBallStillMovesUntilItReadsStill) {
    pad.update();
    EXPECT_FALSE(pad.still_moving());
    balls.move(0, 2, 0);
    pad.update();
    EXPECT_TRUE(pad.still_moving()) << "its next read is (0, 0), a change no event announces";
    pad.update();
    EXPECT_EQ(pad.updated_live_parameter_values(), (Values{whole("BallX 0", 0), whole("BallY 0", 0)}));
    EXPECT_FALSE(pad.still_moving());
}

TEST_F(GamepadBalls, WholeListsCarryBallsLastAsReadOrStill) {
    balls.move(0, 4, -1);
    pad.update();
    EXPECT_EQ(pad.live_parameter_values(), (Values{whole("Button 0", 0), whole("RButtonBottom", 0), whole("BallX 0", 4),
                                                   whole("BallY 0", -1), whole("BallX 1", 0), whole("BallY 1", 0)}));
    EXPECT_EQ(pad.resting_live_parameter_values(),
              (Values{whole("Button 0", 0), whole("RButtonBottom", 0), whole("BallX 0", 0), whole("BallY 0", 0),
                      whole("BallX 1", 0), whole("BallY 1", 0)}));
}

TEST_F(GamepadBalls, EachBallIsReadOncePerConstructionAndPerUpdateOnly) {
    EXPECT_EQ(balls.reads, (std::array<int, 2>{1, 1}));

    balls.move(0, 1, 1);
    pad.update();
    pad.updated_live_parameter_values();
    pad.live_parameters();
    pad.updated_live_parameter_values();

    EXPECT_EQ(balls.reads, (std::array<int, 2>{2, 2}));
    EXPECT_EQ(pad.balls[0], (IntPair{1, 1}));
    EXPECT_EQ(pad.preBalls[0], (IntPair{0, 0}));
}

}  // namespace
