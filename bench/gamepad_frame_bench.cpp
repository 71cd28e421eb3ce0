// The cost of one frame of the Gamepad, update() plus updated_live_parameter_values(), with
// every input moving in every frame, against the bare SDL reads (SDL_JoystickGetAxis/Button/
// Hat) of the same inputs.
//
// Every frame first moves every input the same way on both sides: each virtual input is
// set, then SDL_JoystickUpdate() runs, as a frame's event pumping does; without it nothing
// would change and the change list would be empty, which is not the case worth measuring.
// "with_move" times that shared move as well, as a real frame pays it; its ratio is the one
// judged. "without_move" times each side's own work alone (a clock read on each side, so a
// few ns of clock cost are on both), the stricter comparison.
// Joystick events are switched off so that the queue does not fill: nothing drains it here.
//
// On the Xbox pad, the same frame with 20 shapes and 4 derived parameters is compared with
// the frame without them.
#include "figure_reporter.hpp"
#include "gamepad/gamepad.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

struct PadShape {
    const char* label;
    int axes;
    int buttons;
    int hats;
};

constexpr PadShape XBOX_PAD{"xbox", 6, 11, 1};
constexpr PadShape LARGE_PAD{"large", 32, 128, 4};

// An attached virtual joystick and the handle its inputs are set through. It bears the Xbox
// name whatever its shape, so that named ids take part in the change list.
class MovingJoystick {
public:
    explicit MovingJoystick(const PadShape& shape) : shape_(shape) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = static_cast<Uint16>(shape.axes);
        desc.nbuttons = static_cast<Uint16>(shape.buttons);
        desc.nhats = static_cast<Uint16>(shape.hats);
        desc.name = "Xbox 360 Controller";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ < 0) throw std::runtime_error(std::string("attaching a virtual joystick: ") + SDL_GetError());
        control_ = open();
    }
    ~MovingJoystick() {
        SDL_JoystickClose(control_);
        SDL_JoystickDetachVirtual(index_);
    }

    SDL_Joystick* open() const {
        SDL_Joystick* joystick = SDL_JoystickOpen(index_);
        if (!joystick) throw std::runtime_error(std::string("opening a virtual joystick: ") + SDL_GetError());
        return joystick;
    }

    // Gives every input a value other than that of the previous frame.
    void move(std::int64_t frame) {
        const bool odd = frame % 2 != 0;
        for (int i = 0; i < shape_.axes; ++i) {
            SDL_JoystickSetVirtualAxis(control_, i, static_cast<Sint16>(odd ? 1000 + i : -1000 - i));
        }
        for (int i = 0; i < shape_.buttons; ++i) SDL_JoystickSetVirtualButton(control_, i, odd ? 1 : 0);
        static constexpr Uint8 HAT_CYCLE[] = {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT};
        for (int i = 0; i < shape_.hats; ++i) SDL_JoystickSetVirtualHat(control_, i, HAT_CYCLE[(frame + i) % 4]);
        SDL_JoystickUpdate();
    }

    const PadShape& shape() const { return shape_; }

private:
    PadShape shape_;
    int index_;
    SDL_Joystick* control_;
};

// What one side does in a frame once the inputs have moved.
class BareSdlReads {
public:
    explicit BareSdlReads(const MovingJoystick& joystick) : reader_(joystick.open()), shape_(joystick.shape()) {}
    ~BareSdlReads() { SDL_JoystickClose(reader_); }

    void operator()() {
        int sum = 0;
        for (int i = 0; i < shape_.axes; ++i) sum += SDL_JoystickGetAxis(reader_, i);
        for (int i = 0; i < shape_.buttons; ++i) sum += SDL_JoystickGetButton(reader_, i);
        for (int i = 0; i < shape_.hats; ++i) sum += SDL_JoystickGetHat(reader_, i);
        benchmark::DoNotOptimize(sum);
    }

private:
    SDL_Joystick* reader_;
    PadShape shape_;
};

class GamepadFrame {
public:
    explicit GamepadFrame(const MovingJoystick& joystick) : pad_(std::make_unique<vorivaver::SdlJoystick>(joystick.open()), "vORivaver") {}

protected:
    vorivaver::Gamepad& pad() { return pad_; }

public:

    void operator()() {
        pad_.update();
        const auto values = pad_.updated_live_parameter_values();
        records = values.size();
        benchmark::DoNotOptimize(values.data());
    }

    std::size_t records = 0;

private:
    vorivaver::Gamepad pad_;
};

// 20 shapes as a rig might use them, every key among them: curves and a full travel short of
// the end on the sticks, the triggers and generic axes on ranges of their own, some mirrored,
// buttons easing in and out; and 4 derived parameters (a difference, a threshold, a sum, one
// made of a derived one), the first of them shaped too.
vorivaver::ShapingSettings twenty_shapes_four_derived() {
    using vorivaver::Combine;
    using vorivaver::ValueRange;
    vorivaver::ShapingSettings shaping;
    shaping.shapes["LStickX"] = {.curve = 2.0, .full_at = 0.9};
    shaping.shapes["LStickY"] = {.curve = 2.0, .full_at = 0.9};
    shaping.shapes["RStickX"] = {.curve = 1.5, .full_at = 0.9};
    shaping.shapes["RStickY"] = {.invert = true, .curve = 1.5, .full_at = 0.9};
    shaping.shapes["LTrigger"] = {.range = ValueRange{0.0, 1.0}};
    shaping.shapes["RTrigger"] = {.range = ValueRange{0.0, 1.0}};
    for (int i = 0; i < 6; ++i)
        shaping.shapes["Axis " + std::to_string(i)] = {.invert = i % 2 == 0, .range = ValueRange{-30.0, 30.0}};
    for (int i = 0; i < 7; ++i) shaping.shapes["Button " + std::to_string(i)] = {.ramp = 0.2};
    shaping.derived["Lean"] = {.from = {"RTrigger", "LTrigger"}, .combine = Combine::difference};
    shaping.derived["Pull"] = {.from = {"RTrigger"}, .above = 0.5, .hysteresis = 0.05};
    shaping.derived["Both"] = {.from = {"RButtonBottom", "RButtonRight"}, .combine = Combine::sum};
    shaping.derived["Most"] = {.from = {"Lean", "LStickX"}, .combine = Combine::max};
    shaping.shapes["Lean"] = {.range = ValueRange{0.0, 100.0}, .ramp = 0.3};
    return shaping;
}

class ShapedGamepadFrame : public GamepadFrame {
public:
    explicit ShapedGamepadFrame(const MovingJoystick& joystick) : GamepadFrame(joystick) {
        pad().set_shaping(twenty_shapes_four_derived(), std::chrono::milliseconds(10));
    }
};

enum class Timing { with_move, without_move };

template <typename Side>
void frames(benchmark::State& state, const PadShape& shape, Timing timing) {
    MovingJoystick joystick(shape);
    Side side(joystick);
    std::int64_t frame = 0;
    for (auto _ : state) {
        joystick.move(++frame);
        if (timing == Timing::with_move) {
            side();
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        side();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if constexpr (std::is_base_of_v<GamepadFrame, Side>) state.counters["records"] = static_cast<double>(side.records);
}

std::string benchmark_name(const PadShape& shape, Timing timing, const char* side) {
    return std::string(shape.label) + (timing == Timing::with_move ? "/with_move/" : "/without_move/") + side;
}

// Each side's own work is timed by hand over a short minimum; the run's name says both.
constexpr double OWN_WORK_MIN_SECONDS = 0.05;

std::string own_work_run_name(const std::string& name) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "/min_time:%0.3f/manual_time", OWN_WORK_MIN_SECONDS);
    return name + suffix;
}

// Whole frames are compared by the thread's CPU time, which other programs on a busy machine
// do not inflate; the own work by the time measured around it.
void print_ratio(const bench::RunTimes& times, const PadShape& shape, Timing timing) {
    const auto at = [&](const char* side) {
        const std::string name = benchmark_name(shape, timing, side);
        return timing == Timing::with_move ? times.cpu(name) : times.real(own_work_run_name(name));
    };
    const auto gamepad = at("gamepad");
    const auto bare = at("sdl_reads");
    if (!gamepad || !bare) return;  // filtered out
    std::printf("%s pad (%d axes, %d buttons, %d hats), %s: Gamepad %.0f ns/frame, bare SDL reads %.0f ns/frame, "
                "ratio %.2f%s\n",
                shape.label, shape.axes, shape.buttons, shape.hats,
                timing == Timing::with_move ? "with the shared move" : "own work only", *gamepad, *bare,
                *gamepad / *bare, timing == Timing::with_move ? " (goal <= 3)" : "");
}

void print_shaping_ratio(const bench::RunTimes& times, Timing timing) {
    const auto at = [&](const char* side) {
        const std::string name = benchmark_name(XBOX_PAD, timing, side);
        return timing == Timing::with_move ? times.cpu(name) : times.real(own_work_run_name(name));
    };
    const auto shaped = at("gamepad_shaped");
    const auto plain = at("gamepad");
    if (!shaped || !plain) return;
    std::printf("xbox pad, %s: 20 shapes and 4 derived parameters %.0f ns/frame, without them %.0f ns/frame, "
                "ratio %.2f (goal <= 1.1)\n",
                timing == Timing::with_move ? "with the shared move" : "own work only", *shaped, *plain,
                *shaped / *plain);
}

}  // namespace

int main(int argc, char** argv) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    SDL_JoystickEventState(SDL_IGNORE);

    for (const PadShape* shape : {&XBOX_PAD, &LARGE_PAD}) {
        for (Timing timing : {Timing::with_move, Timing::without_move}) {
            auto* bare = benchmark::RegisterBenchmark(benchmark_name(*shape, timing, "sdl_reads").c_str(),
                                                      frames<BareSdlReads>, *shape, timing);
            auto* gamepad = benchmark::RegisterBenchmark(benchmark_name(*shape, timing, "gamepad").c_str(),
                                                         frames<GamepadFrame>, *shape, timing);
            std::vector<benchmark::internal::Benchmark*> runs = {bare, gamepad};
            if (shape == &XBOX_PAD) {
                runs.push_back(benchmark::RegisterBenchmark(benchmark_name(*shape, timing, "gamepad_shaped").c_str(),
                                                            frames<ShapedGamepadFrame>, *shape, timing));
            }
            if (timing == Timing::without_move) {
                // Manual time counts each side's own work only; a shorter minimum keeps the untimed
                // moves from stretching the run to minutes.
                for (auto* b : runs) b->UseManualTime()->MinTime(OWN_WORK_MIN_SECONDS);
            }
        }
    }
    bench::run_benchmarks(argc, argv, [](const bench::RunTimes& times) {
        for (const PadShape* shape : {&XBOX_PAD, &LARGE_PAD}) {
            for (Timing timing : {Timing::with_move, Timing::without_move}) print_ratio(times, *shape, timing);
        }
        for (Timing timing : {Timing::with_move, Timing::without_move}) print_shaping_ratio(times, timing);
    });
    SDL_Quit();
    return 0;
}
