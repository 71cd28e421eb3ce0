// The running plugin, measured end to end under SDL's dummy video driver:
//  - input to wire: a controller change at a random moment → the simulated host has
//    received the SetLiveParameterValues carrying it (1,000 changes), against the 10 ms
//    frame pause: median and 99th percentile;
//  - the mean frame period with the pad screen drawn, against 10 ms;
//  - the CPU time of a frame with the pad screen drawn and every axis moving, over 1,000
//    frames, as a share of the 10 ms frame;
//  - the peak resident memory of the real vorivaver program.
// The host runs on a thread of its own; the frame loop runs here as the program runs it.
// A change is written into the virtual joystick without processing SDL's state, so that,
// like a real controller's, it becomes visible only when the frame loop takes its events.

#include "frame_loop.hpp"
#include "status_window.hpp"
#include "child_process.hpp"
#include "ombrixapi/json_text.hpp"
#include "simhost/simulated_host.hpp"
#include "virtual_joystick.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <time.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int CHANGES = 1000;
constexpr int COST_FRAMES = 1000;
constexpr double PAUSE_MS = 10.0;
const testsupport::PadLayout XBOX{.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1};

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

std::filesystem::path fresh_data_home() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorivaver-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// The status window, counting the screens it presents and calling back after each one
// (the pad screen is drawn once per frame while a controller and the host are there).
class CountingScreen : public vorivaver::Canvas {
public:
    explicit CountingScreen(vorivaver::StatusWindow& window) : window_(window) {}
    void fill_background() override { window_.fill_background(); }
    void draw_text(std::string_view text, int x, int y) override { window_.draw_text(text, x, y); }
    void present() override {
        window_.present();
        ++presented;
        if (after_present) after_present();
    }

    long presented = 0;
    std::function<void()> after_present;

private:
    vorivaver::StatusWindow& window_;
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

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

// When the host first received a SetLiveParameterValues carrying `needle`.
std::optional<Clock::time_point> received(const std::vector<simhost::ReceivedRequest>& requests, const std::string& needle) {
    for (const auto& request : requests)
        if (request.method == "SetLiveParameterValues" && request.text.find(needle) != std::string::npos)
            return request.received_at;
    return std::nullopt;
}

void measure_frame_loop() {
    simhost::SimulatedHostThread host(simhost::HostOptions{.log = [](std::string_view) {}});
    boost::asio::io_context context;
    vorivaver::StatusWindow window;
    testsupport::VirtualJoystick pad(XBOX);
    SDL_Joystick* control = pad.open();
    CountingScreen screen(window);
    vorivaver::FrameLoop loop(context.get_executor(), screen, vorivaver::HostAddress{"127.0.0.1", host.port()});
    boost::asio::co_spawn(context, loop.run(), boost::asio::detached);
    run_until(context, [&] { return loop.parameter_inserted() && loop.host().client() && loop.gamepad(); });

    // Input to wire, and the frame period meanwhile.
    std::vector<std::pair<std::string, Clock::time_point>> changes;
    bool done = false;
    const long presented_before = screen.presented;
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
    const double period = milliseconds(Clock::now() - started) / static_cast<double>(screen.presented - presented_before);

    const auto requests = host.call([](simhost::SimulatedHost& h) { return h.received(); });
    std::vector<double> latencies;
    for (const auto& [needle, changed_at] : changes) {
        if (const auto at = received(requests, needle)) latencies.push_back(milliseconds(*at - changed_at));
    }
    if (latencies.size() != changes.size()) {
        std::printf("input to wire: only %zu of %zu changes arrived\n", latencies.size(), changes.size());
        return;
    }
    const double median = percentile(latencies, 0.5);
    const double p99 = percentile(latencies, 0.99);
    std::printf("Input to wire over %d changes: median %.2f ms = %.2f pauses (goal <= 1.6), 99th percentile %.2f ms = "
                "%.2f pauses (goal <= 2.1)\n",
                CHANGES, median, median / PAUSE_MS, p99, p99 / PAUSE_MS);
    std::printf("Frame period with the pad screen drawn: %.3f ms = %.3f x 10 ms (goal <= 1.05)\n", period,
                period / PAUSE_MS);

    // Cost of a frame: every axis moves in every frame.
    std::int16_t raw = 0;
    screen.after_present = [&] {
        for (int axis = 0; axis < XBOX.axes; ++axis) SDL_JoystickSetVirtualAxis(control, axis, raw += 7);
    };
    const long first = screen.presented;
    const double cpu_before = thread_cpu_ms();
    run_until(context, [&] { return screen.presented - first >= COST_FRAMES; });
    const double cpu_per_frame = (thread_cpu_ms() - cpu_before) / static_cast<double>(screen.presented - first);
    screen.after_present = nullptr;
    std::printf("Cost of a frame (pad screen drawn, every axis moving, %d frames): %.0f us CPU = %.2f%% of the 10 ms "
                "frame (goal <= 3%%)\n",
                COST_FRAMES, cpu_per_frame * 1000, cpu_per_frame / PAUSE_MS * 100);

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

// The real program against a host on its own port, with no controller attached (a virtual
// joystick cannot reach another process); the in-process figure above includes one.
void measure_program_memory() {
    if (!port_is_free(22022)) {
        std::printf("Peak resident memory of vorivaver: not measured, port 22022 is busy\n");
        return;
    }
    simhost::SimulatedHostThread host(simhost::HostOptions{.port = 22022, .log = [](std::string_view) {}});
    const auto data_home = fresh_data_home();
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vorivaver";
    testsupport::ChildProcess vorivaver(program.string(), {},
                                        {{"XDG_DATA_HOME", data_home.string()}, {"SDL_VIDEODRIVER", "dummy"}});
    const auto give_up = Clock::now() + 20s;
    while (Clock::now() < give_up && host.call([](simhost::SimulatedHost& h) { return h.received().size(); }) < 4)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(2s);  // a couple of hundred frames of the no-gamepad screen
    const long kilobytes = peak_resident_kilobytes(vorivaver.pid());
    vorivaver.send_signal(SIGTERM);
    vorivaver.wait_for_exit();
    std::filesystem::remove_all(data_home);
    std::printf("Peak resident memory of vorivaver (connected, no controller): %.1f MB (goal <= 40 MB)\n",
                kilobytes / 1024.0);
}

}  // namespace

int main() {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    const auto data_home = fresh_data_home();
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    measure_frame_loop();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Peak resident memory of this benchmark (frame loop with a controller, plus the host): %.1f MB\n",
                usage.ru_maxrss / 1024.0);
    std::filesystem::remove_all(data_home);
    measure_program_memory();
}
