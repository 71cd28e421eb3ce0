// The running plugin, measured end to end under SDL's dummy video driver:
//  - input to wire: a controller change at a random moment → the simulated host has
//    received the SetLiveParameterValues carrying it (1,000 changes), against the 10 ms
//    frame pause: median and 99th percentile;
//  - the mean frame period with the pad screen shown, against 10 ms;
//  - the CPU time of a frame (this thread's, so kernel time included) in three states, in
//    interleaved repetitions of 1,000 frames each: the floor of the design (a bare SDL
//    window taking its events and pausing 10 ms on the same event loop), the plugin at rest
//    (controller held, nothing moving, pad screen shown) and the plugin with every axis
//    moving in every frame (so the pad screen drawn in every frame); the medians against
//    the 10 ms frame and against the floor;
//  - where a moving frame's time goes, measured in each repetition right after its moving
//    frames: drawing (inside 500 moving frames of their own, since reading the CPU clock
//    costs a system call), the host exchange and its JSON part (500 exchanges on a client of
//    the same host, one every 10 ms as in the frames), and the rest (events, pause,
//    controller reading, wake-ups); the medians of the repetitions' parts;
//  - the real vorivaver program connected to a host without a controller (a virtual
//    joystick cannot reach another process): its share of a core and its peak memory.
// The host runs on a thread of its own; the frame loop runs here as the program runs it.
// A change is written into the virtual joystick without processing SDL's state, so that,
// like a real controller's, it becomes visible only when the plugin reads SDL's state.

#include "frame_loop.hpp"
#include "child_process.hpp"
#include "host/guarded_sends.hpp"
#include "temp_folder.hpp"
#include "virtual_joystick.hpp"
#include "window/status_window.hpp"
#include "ombrixapi/json_text.hpp"
#include "simhost/simulated_host.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/parse.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int CHANGES = 1000;
constexpr int COST_FRAMES = 1000;
constexpr int COST_REPETITIONS = 5;
constexpr int PROFILE_FRAMES = 500;  // per repetition, for drawing and for the exchange
constexpr double PAUSE_MS = 10.0;
const testsupport::PadLayout XBOX{.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1};

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The kernel's part of this thread's CPU so far (system calls, the network stack, wake-ups).
double thread_system_ms() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

// The status window, timing (in this thread's CPU) each screen from its first call to the
// end of its presentation while `timing` is on. Reading a thread's CPU clock is a system
// call, so the frames whose cost is measured run with it off.
class ProfilingScreen : public vorivaver::Canvas {
public:
    explicit ProfilingScreen(vorivaver::StatusWindow& window) : window_(window) {}
    void fill_background() override {
        if (timing) screen_started_ = thread_cpu_ms();
        window_.fill_background();
    }
    void draw_text(std::string_view text, int x, int y) override { window_.draw_text(text, x, y); }
    void present() override {
        window_.present();
        if (timing) drawing_ms += thread_cpu_ms() - screen_started_;
    }

    bool timing = false;
    double drawing_ms = 0;

private:
    vorivaver::StatusWindow& window_;
    double screen_started_ = 0;
};

boost::asio::awaitable<void> sleep_for(Clock::duration duration) {
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, duration);
    co_await timer.async_wait(boost::asio::use_awaitable);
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

// One state's cost: this thread's CPU, the kernel's part of it, and the wall time per frame.
struct FrameCost {
    double cpu_ms;
    double system_ms;
    double period_ms;
};

// The floor: SDL's events taken and a 10 ms pause on an event loop, nothing else. It runs
// on a context of its own, so the plugin's loop waits meanwhile.
FrameCost floor_frames(int frames) {
    boost::asio::io_context context;
    boost::asio::co_spawn(context, [frames]() -> boost::asio::awaitable<void> {
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
        for (int i = 0; i < frames; ++i) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
            }
            timer.expires_after(10ms);
            co_await timer.async_wait(boost::asio::use_awaitable);
        }
    }, boost::asio::detached);
    const double cpu_before = thread_cpu_ms();
    const double system_before = thread_system_ms();
    const auto started = Clock::now();
    context.run();
    return {(thread_cpu_ms() - cpu_before) / frames, (thread_system_ms() - system_before) / frames,
            milliseconds(Clock::now() - started) / frames};
}

// The plugin's frames, with a callback at the start of each.
struct PluginUnderTest {
    boost::asio::io_context& context;
    vorivaver::FrameLoop& loop;
    std::function<void()> each_frame;

    FrameCost frames(std::uint64_t count) {
        const std::uint64_t first = loop.frames();
        std::uint64_t seen = first;
        const double cpu_before = thread_cpu_ms();
        const double system_before = thread_system_ms();
        const auto started = Clock::now();
        run_until(context, [&] {
            if (loop.frames() != seen) {
                seen = loop.frames();
                if (each_frame) each_frame();
            }
            return loop.frames() - first >= count;
        });
        const double frames_run = static_cast<double>(loop.frames() - first);
        return {(thread_cpu_ms() - cpu_before) / frames_run, (thread_system_ms() - system_before) / frames_run,
                milliseconds(Clock::now() - started) / frames_run};
    }
};

// The latency of 1,000 changes at random moments, and the frame period meanwhile.
void measure_input_to_wire(boost::asio::io_context& context, const vorivaver::FrameLoop& loop, SDL_Joystick* control,
                           simhost::SimulatedHostThread& host) {
    std::vector<std::pair<std::string, Clock::time_point>> changes;
    bool done = false;
    const std::uint64_t frames_before = loop.frames();
    const auto started = Clock::now();
    boost::asio::co_spawn(context, [&]() -> boost::asio::awaitable<void> {
        std::mt19937 random(2026);
        std::uniform_int_distribution<int> gap_us(25'000, 35'000);  // several frames apart, random phase
        for (int i = 0; i < CHANGES; ++i) {
            co_await sleep_for(std::chrono::microseconds(gap_us(random)));
            const auto raw = static_cast<std::int16_t>(1000 + 29 * i);
            SDL_JoystickSetVirtualAxis(control, 0, raw);
            changes.emplace_back(R"({"Id": "Axis 0", "Value": )" + ombrixapi::format_real(vorivaver::scale_axis(raw)) + "}",
                                 Clock::now());
        }
        co_await sleep_for(100ms);
        done = true;
    }, boost::asio::detached);
    run_until(context, [&] { return done; });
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

// The JSON work of a moving frame's exchange, as the client does it: the request written
// straight to text (the ids here are plain ASCII, which the client's escaping copies as they
// are) and the reply parsed into a JSON tree.
void write_and_read_json(const std::vector<ombrixapi::LiveParameterValue>& values) {
    std::string text;
    text.reserve(2048);
    text += R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "SetLiveParameterValues", "Data": )";
    text += R"({"LiveParameterValues": [)";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += i == 0 ? R"({"Id": ")" : R"(, {"Id": ")";
        text += values[i].id;
        text += R"(", "Value": )";
        text += ombrixapi::format_real(std::get<double>(values[i].value));
        text += '}';
    }
    text += R"(], "ModelId": null}})";
    const boost::json::value reply = boost::json::parse(R"({"Type": "Response", "Data": {}})");
    benchmark::DoNotOptimize(text.data());
    benchmark::DoNotOptimize(&reply);
}

struct ExchangeCost {
    double exchange_ms;
    double json_ms;
};

// A guarded SetLiveParameterValues with a moving frame's values on a client of the same
// host, one every 10 ms as in the frame loop (so with the same cold caches and wake-ups),
// and the JSON part of it alone just before each.
ExchangeCost exchange_cost(std::uint16_t port, const std::vector<ombrixapi::LiveParameterValue>& values) {
    boost::asio::io_context context;
    vorivaver::HostConnection connection(context.get_executor(), vorivaver::HostAddress{"127.0.0.1", port});
    connection.start_connection_task();
    run_until(context, [&] { return connection.connection_task().finished(); });
    connection.take_client(connection.connection_task().take_result());
    std::vector<double> exchanges;
    std::vector<double> json;
    bool done = false;
    boost::asio::co_spawn(context, [&]() -> boost::asio::awaitable<void> {
        boost::asio::steady_timer pause(context);
        for (int i = 0; i < PROFILE_FRAMES; ++i) {
            pause.expires_after(10ms);
            co_await pause.async_wait(boost::asio::use_awaitable);
            const double before_json = thread_cpu_ms();
            write_and_read_json(values);
            const double before_exchange = thread_cpu_ms();
            co_await vorivaver::safe_set_live_parameter_values(connection, values);
            exchanges.push_back(thread_cpu_ms() - before_exchange);
            json.push_back(before_exchange - before_json);
        }
        co_await connection.client()->close_connection();
        done = true;
    }, boost::asio::detached);
    run_until(context, [&] { return done; });
    const auto mean = [](const std::vector<double>& values) {
        double sum = 0;
        for (double value : values) sum += value;
        return sum / static_cast<double>(values.size());
    };
    return {mean(exchanges), mean(json)};
}

void measure_frame_loop() {
    simhost::SimulatedHostThread host(simhost::HostOptions{.log = [](std::string_view) {}});
    boost::asio::io_context context;
    vorivaver::StatusWindow window;
    testsupport::VirtualJoystick pad(XBOX);
    SDL_Joystick* control = pad.open();
    ProfilingScreen screen(window);
    vorivaver::FrameLoop loop(context.get_executor(), screen, vorivaver::HostAddress{"127.0.0.1", host.port()});
    boost::asio::co_spawn(context, loop.run(), boost::asio::detached);
    run_until(context, [&] { return loop.parameter_inserted() && loop.host().client() && loop.gamepad(); });

    measure_input_to_wire(context, loop, control, host);

    // Cost of a frame: at rest, and with every axis moving in every frame; the floor.
    std::int16_t raw = 0;
    const auto move_every_axis = [&] {
        raw = static_cast<std::int16_t>(raw + 7);
        for (int axis = 0; axis < XBOX.axes; ++axis) SDL_JoystickSetVirtualAxis(control, axis, static_cast<std::int16_t>(raw + axis));
    };
    PluginUnderTest plugin{context, loop, nullptr};
    std::vector<ombrixapi::LiveParameterValue> moving_values;
    for (const auto& value : loop.gamepad()->live_parameter_values())
        if (std::holds_alternative<double>(value.value)) moving_values.push_back(value);
    std::vector<double> floor_cpu, rest_cpu, moving_cpu, floor_system, rest_system, moving_system, rest_period,
        moving_period, draw_cpu, exchange_cpu, json_cpu, rest_of_frame;
    for (int repetition = 0; repetition < COST_REPETITIONS; ++repetition) {
        const FrameCost bare = floor_frames(COST_FRAMES);
        floor_cpu.push_back(bare.cpu_ms);
        floor_system.push_back(bare.system_ms);
        plugin.frames(3);  // the frame that waited through the floor's run
        const FrameCost rest = plugin.frames(COST_FRAMES);
        rest_cpu.push_back(rest.cpu_ms);
        rest_system.push_back(rest.system_ms);
        rest_period.push_back(rest.period_ms);
        plugin.each_frame = move_every_axis;
        plugin.frames(3);
        const FrameCost moving = plugin.frames(COST_FRAMES);
        moving_cpu.push_back(moving.cpu_ms);
        moving_system.push_back(moving.system_ms);
        moving_period.push_back(moving.period_ms);

        // Its parts, measured in the same repetition, so that the profile follows the machine's
        // drift as the frame does: drawing, timed in moving frames of their own, and the
        // exchange, on a client of its own.
        screen.drawing_ms = 0;
        screen.timing = true;
        plugin.frames(PROFILE_FRAMES);
        screen.timing = false;
        draw_cpu.push_back(screen.drawing_ms / PROFILE_FRAMES);
        plugin.each_frame = nullptr;
        const ExchangeCost exchange = exchange_cost(host.port(), moving_values);
        exchange_cpu.push_back(exchange.exchange_ms);
        json_cpu.push_back(exchange.json_ms);
        rest_of_frame.push_back(moving.cpu_ms - draw_cpu.back() - exchange.exchange_ms);
        plugin.frames(3);  // back at rest
    }

    const double floor = median(floor_cpu);
    const double at_rest = median(rest_cpu);
    const double moving = median(moving_cpu);
    // The floor drifts with the machine's other work, so each repetition is set against the
    // floor measured just before it.
    std::vector<double> rest_ratio;
    for (int repetition = 0; repetition < COST_REPETITIONS; ++repetition)
        rest_ratio.push_back(rest_cpu[repetition] / floor_cpu[repetition]);
    const auto [fastest, slowest] = std::minmax_element(moving_cpu.begin(), moving_cpu.end());
    std::printf("Floor (SDL events and a 10 ms pause), %d x %d frames: %.1f us CPU (kernel %.1f us) = %.2f%% of the "
                "10 ms frame\n",
                COST_REPETITIONS, COST_FRAMES, floor * 1000, median(floor_system) * 1000, floor / PAUSE_MS * 100);
    std::printf("At rest (controller held, pad screen shown), %d x %d frames: %.1f us CPU (kernel %.1f us) = %.2f%% of "
                "the frame = %.2f x the floor (goal <= 1.5; median of the repetitions' own ratios %.2f); mean frame "
                "period %.3f x 10 ms\n",
                COST_REPETITIONS, COST_FRAMES, at_rest * 1000, median(rest_system) * 1000, at_rest / PAUSE_MS * 100,
                at_rest / floor, median(rest_ratio), median(rest_period) / PAUSE_MS);
    std::printf("Every axis moving (pad screen drawn), %d x %d frames: %.1f us CPU (kernel %.1f us) = %.2f%% of the "
                "10 ms frame (goal <= 2%%; repetitions from %.2f%% to %.2f%%) = %.2f x the floor; mean frame period "
                "%.3f x 10 ms\n",
                COST_REPETITIONS, COST_FRAMES, moving * 1000, median(moving_system) * 1000, moving / PAUSE_MS * 100,
                *fastest / PAUSE_MS * 100, *slowest / PAUSE_MS * 100, moving / floor, median(moving_period) / PAUSE_MS);

    // Where a moving frame's time goes: medians of each repetition's parts.
    const double draw = median(draw_cpu);
    const double exchange = median(exchange_cpu);
    const double json = median(json_cpu);
    const double rest = median(rest_of_frame);
    std::printf("Profile of a moving frame (%.1f us CPU): drawing %.1f us (%.0f%%), host exchange %.1f us (%.0f%%: JSON "
                "%.1f us, socket and its waits %.1f us), the rest %.1f us (%.0f%%: events, pause, controller "
                "reading, wake-ups; the floor is %.1f us; each part the median of the repetitions' own)\n",
                moving * 1000, draw * 1000, draw / moving * 100, exchange * 1000, exchange / moving * 100, json * 1000,
                (exchange - json) * 1000, rest * 1000, rest / moving * 100, floor * 1000);

    SDL_JoystickClose(control);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    context.run_for(200ms);
}

bool port_is_free(std::uint16_t port) {
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor acceptor(context);
    boost::system::error_code error;
    acceptor.open(boost::asio::ip::tcp::v4(), error);
    acceptor.bind({boost::asio::ip::make_address("127.0.0.1"), port}, error);
    return !error;
}

long peak_resident_kilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// User plus system CPU of a process so far, in clock ticks (fields 14 and 15 of its stat).
long process_cpu_ticks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long user = 0;
    long system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) user = std::stol(field);
        if (index == 15) {
            system = std::stol(field);
            break;
        }
    }
    return user + system;
}

// The real program against a host on its own port, with no controller attached.
void measure_program() {
    if (!port_is_free(22022)) {
        std::printf("The real vorivaver: not measured, port 22022 is busy\n");
        return;
    }
    auto host = std::make_unique<simhost::SimulatedHostThread>(
        simhost::HostOptions{.port = 22022, .log = [](std::string_view) {}});
    const testsupport::TempFolder data_home("vorivaver-bench-");
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vorivaver";
    testsupport::ChildProcess vorivaver(program.string(), {},
                                        {{"XDG_DATA_HOME", data_home.path().string()}, {"SDL_VIDEODRIVER", "dummy"}});
    const auto give_up = Clock::now() + 20s;
    while (Clock::now() < give_up && host->call([](simhost::SimulatedHost& h) { return h.received().size(); }) < 4)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(1s);  // set-up and discovery done
    const long ticks_before = process_cpu_ticks(vorivaver.pid());
    const auto started = Clock::now();
    std::this_thread::sleep_for(10s);
    const double cpu_seconds = static_cast<double>(process_cpu_ticks(vorivaver.pid()) - ticks_before) /
                               static_cast<double>(sysconf(_SC_CLK_TCK));
    const double share = cpu_seconds / std::chrono::duration<double>(Clock::now() - started).count();
    const long kilobytes = peak_resident_kilobytes(vorivaver.pid());

    // The host goes away while no controller moves: the program's failure line is written in
    // the frame that switches the window to the connecting screen.
    const auto host_gone = Clock::now();
    host.reset();
    const bool noticed = vorivaver.wait_for_line(
        [](const std::string& line) { return line.starts_with("Connection closed. Caught exception. "); }, 10s);
    const double noticed_ms = milliseconds(Clock::now() - host_gone);
    vorivaver.send_signal(SIGTERM);
    vorivaver.wait_for_exit();
    std::printf("The real vorivaver, connected, no controller, over 10 s: %.2f%% of a core; peak resident memory %.1f MB "
                "(goal <= 40 MB)\n",
                share * 100, kilobytes / 1024.0);
    if (noticed)
        std::printf("The real vorivaver, host gone with the controller at rest: connecting screen after %.0f ms "
                    "(goal <= 600 ms)\n", noticed_ms);
    else
        std::printf("The real vorivaver, host gone with the controller at rest: not noticed within 10 s\n");
}

}  // namespace

int main() {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    const testsupport::TempFolder data_home("vorivaver-bench-");
    setenv("XDG_DATA_HOME", data_home.path().c_str(), 1);
    double load[3] = {};
    if (getloadavg(load, 3) == 3) std::printf("Load average at the start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    measure_frame_loop();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Peak resident memory of this benchmark (frame loop with a controller, plus the host): %.1f MB\n",
                usage.ru_maxrss / 1024.0);
    measure_program();
    if (getloadavg(load, 3) == 3) std::printf("Load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}
