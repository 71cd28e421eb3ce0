#include "bound_buttons.hpp"

#include "frame_loop.hpp"
#include "virtual_joystick.hpp"
#include "window/status_window.hpp"
#include "ombrixapi/log.hpp"
#include "simhost/simulated_host.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int BOUND_PRESSES = 300;
// Many short repetitions: a frame at rest costs tens of microseconds, which the machine's
// other work moves by a fifth from one second to the next.
constexpr int REST_FRAMES = 500;
constexpr int REPETITIONS = 31;
const testsupport::PadLayout XBOX{.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1};

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A frame loop with the default scene's host and an Xbox pad, its bindings in force and
// their names looked up.
struct BoundLoop {
    simhost::SimulatedHostThread host{simhost::HostOptions{.log = [](std::string_view) {}}};
    boost::asio::io_context context;
    vorivaver::StatusWindow window;
    testsupport::VirtualJoystick pad{XBOX};
    SDL_Joystick* control = pad.open();
    vorivaver::FrameLoop loop{context.get_executor(), window, vorivaver::HostAddress{"127.0.0.1", host.port()}};

    explicit BoundLoop(std::vector<vorivaver::BindingSettings> bindings) {
        loop.bindings().replace(std::move(bindings));
        boost::asio::co_spawn(context, loop.run(), boost::asio::detached);
        run_until([&] { return loop.parameter_inserted() && loop.host().client() && loop.gamepad(); });
        settle();
    }
    ~BoundLoop() {
        SDL_JoystickClose(control);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        context.run_for(200ms);
    }

    template <typename Predicate>
    void run_until(Predicate done) {
        const auto give_up = Clock::now() + 60s;
        while (!done() && Clock::now() < give_up) context.run_one_for(10ms);
        if (!done()) throw std::runtime_error("the frame loop did not get there in time");
    }
    /// Runs until the bindings' names are looked up.
    void settle() {
        run_until([&] { return !loop.bindings().discovery_owed(); });
    }
    /// This thread's CPU a frame over `count` frames.
    double frame_cpu_ms(std::uint64_t count) {
        const std::uint64_t first = loop.frames();
        const double before = thread_cpu_ms();
        run_until([&] { return loop.frames() - first >= count; });
        return (thread_cpu_ms() - before) / static_cast<double>(loop.frames() - first);
    }
};

vorivaver::BindingSettings smile_on(std::string input, vorivaver::BindingWhen when) {
    return {.input = std::move(input), .when = when, .action = vorivaver::BindingAction::expression,
            .expression = "Smile", .cooldown = 0.0};
}

// When the host received each request with `method` whose text holds `needle`, in order.
std::vector<Clock::time_point> arrivals(const std::deque<simhost::ReceivedRequest>& requests, const std::string& method,
                                        const std::string& needle) {
    std::vector<Clock::time_point> at;
    for (const auto& request : requests)
        if (request.method == method && request.text.find(needle) != std::string::npos) at.push_back(request.received_at);
    return at;
}

void measure_bound_press() {
    BoundLoop bound({smile_on("Button 4", vorivaver::BindingWhen::press)});
    // Each press logs its action: 300 lines that would bury the figures.
    ombrixapi::set_log_sink([](std::string_view) {});
    // The presses come from a thread of their own, as a controller's do (see frame_loop_bench.cpp).
    std::vector<Clock::time_point> pressed;
    std::atomic<bool> done = false;
    std::thread controller([&] {
        std::mt19937 random(2032);
        std::uniform_int_distribution<int> gap_us(25'000, 35'000);
        for (int i = 0; i < BOUND_PRESSES; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(gap_us(random)));
            SDL_JoystickSetVirtualButton(bound.control, 4, 1);
            pressed.push_back(Clock::now());
            std::this_thread::sleep_for(std::chrono::microseconds(gap_us(random)));
            SDL_JoystickSetVirtualButton(bound.control, 4, 0);
        }
        std::this_thread::sleep_for(100ms);
        done = true;
    });
    bound.run_until([&] { return done.load(); });
    controller.join();
    ombrixapi::set_log_sink({});

    const auto requests = bound.host.call([](simhost::SimulatedHost& h) { return h.received(); });
    const auto lists = arrivals(requests, "SetLiveParameterValues", R"({"Id": "Button 4", "Value": 1})");
    const auto starts = arrivals(requests, "StartExpression", "");
    if (lists.size() != pressed.size() || starts.size() != pressed.size()) {
        std::printf("Bound press: %zu presses, %zu change lists and %zu StartExpression arrived\n", pressed.size(),
                    lists.size(), starts.size());
        return;
    }
    std::vector<double> to_list, to_start;
    for (std::size_t i = 0; i < pressed.size(); ++i) {
        to_list.push_back(milliseconds(lists[i] - pressed[i]));
        to_start.push_back(milliseconds(starts[i] - pressed[i]));
    }
    const double list = median(to_list);
    const double start = median(to_start);
    std::printf("Bound press to wire over %d presses: change list median %.2f ms, StartExpression median %.2f ms = "
                "%.3f x the change list (goal <= 1.1)\n",
                BOUND_PRESSES, list, start, start / list);
}

void measure_bindings_at_rest() {
    // Thirty bindings of every `when`, on the pad's buttons and on chords of them, all at rest.
    std::vector<vorivaver::BindingSettings> thirty;
    const vorivaver::BindingWhen whens[] = {vorivaver::BindingWhen::press, vorivaver::BindingWhen::hold,
                                            vorivaver::BindingWhen::toggle, vorivaver::BindingWhen::long_press};
    for (int i = 0; i < 30; ++i) {
        auto binding = smile_on("Button " + std::to_string(i % XBOX.buttons), whens[i % 4]);
        if (i >= XBOX.buttons) binding.with = "Button " + std::to_string((i + 1) % XBOX.buttons);
        thirty.push_back(std::move(binding));
    }
    BoundLoop bound({});
    const auto at_rest_with = [&](const std::vector<vorivaver::BindingSettings>& bindings) {
        bound.loop.bindings().replace(bindings);
        bound.settle();
        bound.frame_cpu_ms(3);
        return bound.frame_cpu_ms(REST_FRAMES);
    };
    std::vector<double> without, with, ratios;
    // Every other repetition the other way round, so that the machine's drift falls on both.
    for (int repetition = 0; repetition < REPETITIONS; ++repetition) {
        if (repetition % 2 == 0) {
            without.push_back(at_rest_with({}));
            with.push_back(at_rest_with(thirty));
        } else {
            with.push_back(at_rest_with(thirty));
            without.push_back(at_rest_with({}));
        }
        ratios.push_back(with.back() / without.back());
    }
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("At rest with 30 bindings against none, %d x %d frames each: %.1f us against %.1f us of this thread's "
                "CPU a frame (medians) = %.3f x; the repetitions' own ratios: median %.3f x (goal <= 1.05), from %.3f "
                "to %.3f\n",
                REPETITIONS, REST_FRAMES, median(with) * 1000, median(without) * 1000, median(with) / median(without),
                median(ratios), *lowest, *highest);
}

}  // namespace

void measure_bound_buttons() {
    measure_bound_press();
    measure_bindings_at_rest();
}

}  // namespace bench
