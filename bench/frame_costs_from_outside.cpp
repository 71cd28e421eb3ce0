#include "frame_costs_from_outside.hpp"

#include "child_process.hpp"
#include "frame_counter.hpp"
#include "simulated_host_process.hpp"
#include "temp_folder.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int WINDOWS = 7;
constexpr auto WINDOW = 3s;
// Frames each loop runs before the first window, once the program holds its pad: the
// hot-plug check's drop and the first whole state are behind it then.
constexpr std::uint64_t SETTLING_FRAMES = 200;
constexpr double PAUSE_MS = 10.0;

// The nanoseconds the process's threads have run so far: the first field of each task's
// schedstat.
std::uint64_t run_time_ns(testsupport::ProcessId pid) {
    std::uint64_t total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream schedstat(task.path() / "schedstat");
        std::uint64_t ran = 0;
        if (schedstat >> ran) total += ran;
    }
    return total;
}

long peak_resident_kilobytes(testsupport::ProcessId pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "2.10 (2.02 to 2.31)": the median and the range of the windows' own figures.
std::string spread(const std::vector<double>& values, const char* format = "%.2f") {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[96];
    const std::string pattern = std::string(format) + " (" + format + " to " + format + ")";
    std::snprintf(text, sizeof text, pattern.c_str(), median(values), *low, *high);
    return text;
}

// One loop under measurement: its process, the host it talks to where it has one, and the
// frames it counts.
class MeasuredLoop {
public:
    struct Reading {
        std::uint64_t run_ns;
        std::uint64_t frames;
        Clock::time_point at;
    };

    MeasuredLoop(std::string title, const std::filesystem::path& folder, bool with_host)
        : title_(std::move(title)), counter_file_((folder / (std::to_string(next_number_++) + ".frames")).string()) {
        if (with_host) host_ = std::make_unique<SimulatedHostProcess>();
        frames_ = std::make_unique<FrameCounter>(counter_file_);
    }

    void start(const std::string& program, const std::vector<std::string>& arguments,
               std::map<std::string, std::string> environment) {
        environment[FRAME_COUNTER_VARIABLE] = counter_file_;
        environment["SDL_VIDEODRIVER"] = "dummy";
        process_ = std::make_unique<testsupport::ChildProcess>(program, arguments, environment);
    }

    Reading read() const { return {run_time_ns(process_->pid()), frames_->frames(), Clock::now()}; }

    const std::string& title() const { return title_; }
    SimulatedHostProcess* host() { return host_.get(); }
    testsupport::ChildProcess& process() { return *process_; }
    std::uint64_t frames() const { return frames_->frames(); }

    // Per window: microseconds of run time a frame, and the frame period.
    std::vector<double> microseconds;
    std::vector<double> period_ms;

private:
    static inline int next_number_ = 0;
    std::string title_;
    std::string counter_file_;
    std::unique_ptr<SimulatedHostProcess> host_;
    std::unique_ptr<FrameCounter> frames_;
    std::unique_ptr<testsupport::ChildProcess> process_;
};

std::unique_ptr<MeasuredLoop> bare_loop(const std::string& title, const std::filesystem::path& folder, bool exchange) {
    auto loop = std::make_unique<MeasuredLoop>(title, folder, exchange);
    std::vector<std::string> arguments;
    if (exchange) arguments = {"--exchange", std::to_string(loop->host()->port())};
    loop->start(program_beside_this_one("bare_frame_loop"), arguments, {});
    return loop;
}

// `settings`, when not empty, as the program's settings file.
std::unique_ptr<MeasuredLoop> plugin_loop(const std::string& title, const std::string& program,
                                          const std::filesystem::path& folder, const char* pad, const char* moving,
                                          const std::string& settings = {}) {
    auto loop = std::make_unique<MeasuredLoop>(title, folder, true);
    const auto data_home = folder / ("data-" + std::to_string(loop->host()->port()));
    std::filesystem::create_directories(data_home / "vORivaver");
    if (!settings.empty()) std::ofstream(data_home / "vORivaver" / "settings.toml") << settings;
    loop->start(program, {"--port", std::to_string(loop->host()->port())},
                {{"XDG_DATA_HOME", data_home.string()},
                 {"LD_PRELOAD", program_beside_this_one("libmoving_pad_preload.so")},
                 {"VORIVAVER_BENCH_PAD", pad},
                 {"VORIVAVER_BENCH_MOVING", moving}});
    return loop;
}

// Every loop has run its settling frames, the programs with their pads held.
void settle(const std::vector<MeasuredLoop*>& loops, const std::vector<MeasuredLoop*>& plugins) {
    const auto give_up = Clock::now() + 60s;
    for (MeasuredLoop* plugin : plugins) {
        const bool held = plugin->process().wait_for_line(
            [](const std::string& line) { return line.ends_with(", held"); }, 60s);
        if (!held) {
            std::string output;
            for (const std::string& line : plugin->process().lines()) output += "\n  " + line;
            for (const std::string& line : plugin->process().error_lines()) output += "\n  " + line;
            throw std::runtime_error(plugin->title() + ": no pad held within a minute; its output:" + output);
        }
    }
    std::map<MeasuredLoop*, std::uint64_t> started;
    for (MeasuredLoop* loop : loops) started[loop] = loop->frames();
    for (MeasuredLoop* loop : loops) {
        while (loop->frames() < started[loop] + SETTLING_FRAMES) {
            if (Clock::now() > give_up) throw std::runtime_error(loop->title() + ": its frames did not go on");
            std::this_thread::sleep_for(50ms);
        }
    }
}

void measure_windows(const std::vector<MeasuredLoop*>& loops) {
    for (int window = 0; window < WINDOWS; ++window) {
        std::vector<MeasuredLoop::Reading> before;
        for (MeasuredLoop* loop : loops) before.push_back(loop->read());
        std::this_thread::sleep_for(WINDOW);
        for (std::size_t i = 0; i < loops.size(); ++i) {
            const MeasuredLoop::Reading after = loops[i]->read();
            const double frames = static_cast<double>(after.frames - before[i].frames);
            if (frames == 0) throw std::runtime_error(loops[i]->title() + ": no frame in a window");
            loops[i]->microseconds.push_back(static_cast<double>(after.run_ns - before[i].run_ns) / frames / 1e3);
            loops[i]->period_ms.push_back(std::chrono::duration<double, std::milli>(after.at - before[i].at).count() /
                                          frames);
        }
    }
}

std::vector<double> ratios(const MeasuredLoop& loop, const MeasuredLoop& against) {
    std::vector<double> result;
    for (std::size_t i = 0; i < loop.microseconds.size(); ++i)
        result.push_back(loop.microseconds[i] / against.microseconds[i]);
    return result;
}

// Asks each program to end, then waits for them all.
void end_all(const std::vector<MeasuredLoop*>& loops) {
    for (MeasuredLoop* loop : loops) loop->process().request_end();
    for (MeasuredLoop* loop : loops) loop->process().wait_for_exit();
}

// The host goes away while no controller moves: the program's failure line is written in
// the frame that switches the window to the connecting screen.
void measure_host_gone(const std::string& program, MeasuredLoop& at_rest) {
    const auto host_gone = Clock::now();
    at_rest.host()->process().request_end();
    const bool noticed = at_rest.process().wait_for_line(
        [](const std::string& line) { return line.starts_with("Connection closed. Caught exception. "); }, 10s);
    const double noticed_ms = std::chrono::duration<double, std::milli>(Clock::now() - host_gone).count();
    if (noticed)
        std::printf("%s, host gone with the controller at rest: connecting screen after %.0f ms (goal <= 600 ms)\n",
                    program.c_str(), noticed_ms);
    else
        std::printf("%s, host gone with the controller at rest: not noticed within 10 s\n", program.c_str());
}

// One vorivaver's loops.
struct MeasuredProgram {
    std::string program;
    std::unique_ptr<MeasuredLoop> at_rest;
    std::unique_ptr<MeasuredLoop> moving;
    std::unique_ptr<MeasuredLoop> moving_limited;
    std::unique_ptr<MeasuredLoop> sixteen;

    std::vector<MeasuredLoop*> loops() const { return {at_rest.get(), moving.get(), moving_limited.get(), sixteen.get()}; }
};

MeasuredProgram start_program(const std::string& program, const std::filesystem::path& folder) {
    return {program, plugin_loop("at rest (Xbox pad held, pad screen shown)", program, folder, "xbox", "none"),
            plugin_loop("moving (Xbox pad, its six axes at every frame: 12 values)", program, folder, "xbox", "axes"),
            plugin_loop("moving, redraws_per_second = 15", program, folder, "xbox", "axes",
                        "[window]\nredraws_per_second = 15\n"),
            plugin_loop("16-button pad, every axis and button at every frame (face buttons start the scene's motions)",
                        program, folder, "sixteen_buttons", "all")};
}

void print_loop(const MeasuredLoop& loop) {
    std::vector<double> periods;
    for (double period : loop.period_ms) periods.push_back(period / PAUSE_MS);
    std::printf("  %s: %s us a frame; frame period %s x 10 ms\n", loop.title().c_str(),
                spread(loop.microseconds, "%.1f").c_str(), spread(periods, "%.3f").c_str());
}

}  // namespace

void measure_frame_costs_from_outside(const std::vector<std::string>& programs) {
    const testsupport::TempFolder folder("vorivaver-frame-costs-");
    const auto floor = bare_loop("floor (an SDL window taking its events, a 10 ms pause)", folder.path(), false);
    const auto limit = bare_loop("limit (the floor and one pre-written 12-value exchange over plain Beast)",
                                 folder.path(), true);
    std::vector<MeasuredProgram> measured;
    for (const std::string& program : programs) measured.push_back(start_program(program, folder.path()));
    std::vector<MeasuredLoop*> loops{floor.get(), limit.get()};
    std::vector<MeasuredLoop*> plugins;
    for (MeasuredProgram& program : measured)
        for (MeasuredLoop* loop : program.loops()) {
            loops.push_back(loop);
            plugins.push_back(loop);
        }
    settle(loops, plugins);
    measure_windows(loops);

    std::printf("Frames measured from outside: %d windows of %lld s, every loop at once, each process's run time "
                "(schedstat, ns) over the frames it counted; median (range of the windows):\n",
                WINDOWS, static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(WINDOW).count()));
    print_loop(*floor);
    print_loop(*limit);
    for (const MeasuredProgram& program : measured) {
        std::printf("%s:\n", program.program.c_str());
        for (const MeasuredLoop* loop : program.loops()) print_loop(*loop);
        std::printf("  moving against the limit: %s (goal <= 1.5)\n", spread(ratios(*program.moving, *limit)).c_str());
        std::printf("  moving, redraws_per_second = 15, against the limit: %s (goal <= 1.2)\n",
                    spread(ratios(*program.moving_limited, *limit)).c_str());
        std::printf("  moving, redraws_per_second = 15, against moving: %s\n",
                    spread(ratios(*program.moving_limited, *program.moving)).c_str());
        std::printf("  at rest against the floor: %s (goal <= 1.2)\n", spread(ratios(*program.at_rest, *floor)).c_str());
        std::printf("  16-button pad, everything moving, against the limit: %s\n",
                    spread(ratios(*program.sixteen, *limit)).c_str());
        std::printf("  moving against the floor: %s\n", spread(ratios(*program.moving, *floor)).c_str());
        std::printf("  peak resident memory moving: %.1f MB (goal <= 40 MB)\n",
                    static_cast<double>(peak_resident_kilobytes(program.moving->process().pid())) / 1024.0);
    }
    std::printf("The limit against the floor: %s\n", spread(ratios(*limit, *floor)).c_str());
    for (const MeasuredProgram& program : measured) measure_host_gone(program.program, *program.at_rest);
    end_all(loops);
}

void measure_settings_at_rest(const std::string& program, const std::string& title, const std::string& settings,
                              const std::string& taken, double goal) {
    const testsupport::TempFolder folder("vorivaver-frame-costs-");
    const auto without = plugin_loop("at rest with the settings file it writes (every setting at its default)", program, folder.path(), "xbox", "none");
    const auto with = plugin_loop("at rest " + title, program, folder.path(), "xbox", "none", settings);
    const std::vector<MeasuredLoop*> loops{without.get(), with.get()};
    settle(loops, loops);
    if (!with->process().wait_for_exact_line(taken, 10s))
        throw std::runtime_error(with->title() + ": no line \"" + taken + "\"");
    measure_windows(loops);
    std::printf("%s at rest %s against the settings file it writes: %d windows of %lld s, both at once:\n",
                program.c_str(), title.c_str(), WINDOWS,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(WINDOW).count()));
    print_loop(*without);
    print_loop(*with);
    std::printf("  with against without: %s (goal <= %.2f)\n", spread(ratios(*with, *without)).c_str(), goal);
    end_all(loops);
}

}  // namespace bench
