// Twenty restarts of the host while a controller keeps moving: each restart must be noticed,
// reported once, and recovered from with the definitions inserted again and the whole state
// of the controller sent, and no reply may ever reach the wrong request.

#include "frame_loop_fixture.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <set>

namespace {

using namespace std::chrono_literals;
using testsupport::VirtualJoystick;

const testsupport::PadLayout XBOX{.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1};
constexpr int RESTARTS = 20;
constexpr std::uint8_t HAT_POSITIONS[] = {SDL_HAT_UP, SDL_HAT_RIGHTDOWN, SDL_HAT_LEFT, SDL_HAT_CENTERED};

using RecoverySoak = testsupport::FrameLoopFixture;

// The ids of every input in the order of a whole state.
std::vector<std::string> whole_state_ids(const VirtualJoystick& pad) {
    std::vector<std::string> ids;
    for (const auto& value : pad.gamepad().live_parameter_values()) ids.push_back(value.id);
    return ids;
}

TEST_F(RecoverySoak, EveryHostRestartUnderAMovingControllerIsRecoveredInFull) {
    VirtualJoystick pad(XBOX);
    start_host();
    const std::uint16_t port = host->port();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    const auto bindings = loop->motions();
    ASSERT_FALSE(bindings.empty());
    const auto ids = whole_state_ids(pad);

    // The left stick sweeps on its own every few milliseconds, through the restarts too.
    std::set<double> stick_readings;
    bool moving = true;
    bool stopped = false;
    boost::asio::co_spawn(context, [&]() -> boost::asio::awaitable<void> {
        boost::asio::steady_timer timer(context);
        for (std::int16_t raw = -30000; moving; raw = static_cast<std::int16_t>(raw >= 30000 ? -30000 : raw + 1500)) {
            pad.set_axis(0, raw);
            stick_readings.insert(vorivaver::scale_axis(raw));
            timer.expires_after(3ms);
            co_await timer.async_wait(boost::asio::use_awaitable);
        }
    }, [&](std::exception_ptr) { stopped = true; });
    // However the test ends, the sweep stops before the controller goes.
    const std::shared_ptr<void> stop_moving(nullptr, [&](void*) {
        moving = false;
        run_until([&] { return stopped; });
    });

    for (int restart = 1; restart <= RESTARTS; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        host.reset();
        ASSERT_TRUE(run_until([&] { return !loop->host().client(); }));
        // Pressed and pushed while no host listens.
        const int button = restart % XBOX.buttons;
        pad.set_button((restart - 1) % XBOX.buttons, 0);
        pad.set_button(button, 1);
        pad.set_hat(0, HAT_POSITIONS[restart % 4]);
        start_host(simhost::HostOptions{.port = port});
        ASSERT_TRUE(run_until_bridging());

        EXPECT_EQ(host->live_parameters().size(), ids.size()) << "the definitions are inserted again";
        const auto whole = *values_after_last_insertion();
        ASSERT_EQ(whole.size(), ids.size());
        const auto expected = pad.gamepad().live_parameter_values();
        for (std::size_t i = 0; i < whole.size(); ++i) {
            const auto& record = whole[i].as_object();
            ASSERT_EQ(record.at("Id").as_string(), ids[i]);
            if (ids[i] == "Axis 0" || ids[i] == "LStickX") {
                // One of the sweep's readings (read back here with Boost.JSON, whose parser
                // may miss the nearest double by one step).
                const double sent = record.at("Value").as_double();
                const auto swept = stick_readings.lower_bound(sent - 1e-12);
                EXPECT_TRUE(swept != stick_readings.end() && *swept <= sent + 1e-12) << record;
            } else {
                EXPECT_EQ(record.at("Value"), ombrixapi::to_json(expected[i].value)) << record;
            }
        }
        // Every reply of the discovery reached its own request.
        EXPECT_EQ(loop->motions(), bindings);
    }

    // One failure line per restart, each a lost connection; nothing else went wrong.
    std::vector<std::string> failures;
    for (const auto& line : log.lines()) {
        if (line.rfind("Ombrix Stage API exception!", 0) == 0 || line.rfind("Connection closed.", 0) == 0 ||
            line.rfind("Unknown message type", 0) == 0) {
            failures.push_back(line);
        }
    }
    EXPECT_EQ(failures.size(), static_cast<std::size_t>(RESTARTS));
    for (const auto& line : failures) EXPECT_EQ(line.rfind("Connection closed. Caught exception. ", 0), 0u) << line;
}

}  // namespace
