// The running plugin, measured end to end under SDL's dummy video driver:
//  - input to wire: a controller change at a random moment → the simulated host has
//    received the SetLiveParameterValues carrying it (1,000 changes), against the 10 ms
//    frame pause: median and 99th percentile; and the mean frame period meanwhile. The
//    frame loop runs here as the program runs it, the host on a thread of its own; a
//    change is written into the virtual joystick without processing SDL's state, so that,
//    like a real controller's, it becomes visible only when the plugin reads SDL's state;
//  - bindings: a bound button's press to the wire, and a frame at rest with 30 bindings
//    (bound_buttons.hpp);
//  - the cost of a frame of the real program, from outside (frame_costs_from_outside.hpp):
//    at rest, moving, and on a 16-button pad with every input moving, against the floor and
//    the limit of the design, and the program's peak memory and how soon it shows a host
//    that went away;
//  - the cost of profiles at rest: the real program with two profiles, one of them in
//    force (so it asks the host for its current model once a second), against the same
//    program with the settings file it writes when there is none (every setting at its
//    default).
// `frame_loop_bench [--program PATH]...` measures each vorivaver given (this build and an
// older one, say, in the same windows) instead of the one beside this benchmark.

#include "frame_loop.hpp"
#include "bound_buttons.hpp"
#include "frame_costs_from_outside.hpp"
#include "simulated_host_process.hpp"
#include "temp_folder.hpp"
#include "virtual_joystick.hpp"
#include "window/status_window.hpp"
#include "ombrixapi/json_text.hpp"
#include "simhost/simulated_host.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int CHANGES = 1000;
constexpr double PAUSE_MS = 10.0;
const testsupport::PadLayout XBOX{.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1};

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

template <typename Predicate>
void run_until(boost::asio::io_context& context, Predicate done) {
    const auto give_up = Clock::now() + 60s;
    while (!done() && Clock::now() < give_up) context.run_one_for(10ms);
    if (!done()) throw std::runtime_error("the frame loop did not get there in time");
}

// When the host first received a SetLiveParameterValues carrying `needle`.
std::optional<Clock::time_point> received(const std::deque<simhost::ReceivedRequest>& requests, const std::string& needle) {
    for (const auto& request : requests)
        if (request.method == "SetLiveParameterValues" && request.text.find(needle) != std::string::npos)
            return request.received_at;
    return std::nullopt;
}

// The latency of 1,000 changes at random moments, and the frame period meanwhile. The
// changes come from a thread of their own, as a controller's do: the frame loop's pause
// holds up the event loop, and a change made on it would only ever come right after a pause.
void measure_input_to_wire(boost::asio::io_context& context, const vorivaver::FrameLoop& loop, SDL_Joystick* control,
                           simhost::SimulatedHostThread& host) {
    std::vector<std::pair<std::string, Clock::time_point>> changes;
    std::atomic<bool> done = false;
    const std::uint64_t frames_before = loop.frames();
    const auto started = Clock::now();
    std::thread controller([&] {
        std::mt19937 random(2026);
        std::uniform_int_distribution<int> gap_us(25'000, 35'000);  // several frames apart, random phase
        for (int i = 0; i < CHANGES; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(gap_us(random)));
            const auto raw = static_cast<std::int16_t>(1000 + 29 * i);
            SDL_JoystickSetVirtualAxis(control, 0, raw);
            changes.emplace_back(R"({"Id": "Axis 0", "Value": )" + ombrixapi::format_real(vorivaver::scale_axis(raw)) + "}",
                                 Clock::now());
        }
        std::this_thread::sleep_for(100ms);
        done = true;
    });
    run_until(context, [&] { return done.load(); });
    controller.join();
    const double period = milliseconds(Clock::now() - started) / static_cast<double>(loop.frames() - frames_before);

    const auto requests = host.call([](simhost::SimulatedHost& h) { return h.received(); });
    std::vector<double> latencies;
    for (const auto& [needle, changed_at] : changes) {
        if (const auto at = received(requests, needle)) latencies.push_back(milliseconds(*at - changed_at));
    }
    if (latencies.size() != changes.size()) {
        std::printf("Input to wire: only %zu of %zu changes arrived\n", latencies.size(), changes.size());
        return;
    }
    const double middle = percentile(latencies, 0.5);
    const double p99 = percentile(latencies, 0.99);
    std::printf("Input to wire over %d changes: median %.2f ms = %.2f pauses (goal <= 0.6), 99th percentile %.2f ms = "
                "%.2f pauses (goal <= 1.1)\n",
                CHANGES, middle, middle / PAUSE_MS, p99, p99 / PAUSE_MS);
    std::printf("Mean frame period with the pad screen shown: %.3f ms = %.3f x 10 ms (goal <= 1.03)\n", period,
                period / PAUSE_MS);
}

void measure_frame_loop() {
    simhost::SimulatedHostThread host(simhost::HostOptions{.log = [](std::string_view) {}});
    boost::asio::io_context context;
    vorivaver::StatusWindow window;
    testsupport::VirtualJoystick pad(XBOX);
    SDL_Joystick* control = pad.open();
    vorivaver::FrameLoop loop(context.get_executor(), window, vorivaver::HostAddress{"127.0.0.1", host.port()});
    boost::asio::co_spawn(context, loop.run(), boost::asio::detached);
    run_until(context, [&] { return loop.parameter_inserted() && loop.host().client() && loop.gamepad(); });

    measure_input_to_wire(context, loop, control, host);

    SDL_JoystickClose(control);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    context.run_for(200ms);
}

// Two profiles, the first naming the simulated host's current model.
void measure_profiles_at_rest(const std::string& program) {
    const std::string settings = R"([profile.Aster]
models = ["Aster"]
[profile.Aster.dead_zone]
sticks = 0.1
[profile.Brio]
models = ["Brio"]
)";
    bench::measure_settings_at_rest(program, "with two profiles, one in force", settings,
                                    "Profile Aster in force for model Aster", 1.2);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> programs;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc || std::string_view(argv[i]) != "--program") {
            std::fprintf(stderr, "usage: frame_loop_bench [--program PATH]...\n");
            return 2;
        }
        programs.emplace_back(argv[i + 1]);
    }
    if (programs.empty()) programs.push_back(bench::program_beside_this_one("vorivaver"));
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    double load[3] = {};
    if (getloadavg(load, 3) == 3) std::printf("Load average at the start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    {
        const testsupport::TempFolder data_home("vorivaver-bench-");
        setenv("XDG_DATA_HOME", data_home.path().c_str(), 1);
        measure_frame_loop();
        bench::measure_bound_buttons();
    }
    bench::measure_frame_costs_from_outside(programs);
    for (const std::string& program : programs) measure_profiles_at_rest(program);
    if (getloadavg(load, 3) == 3) std::printf("Load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}
