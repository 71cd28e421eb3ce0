// One pad screen of the status window (SDL's dummy video driver), with every axis reading
// changed at each call, as when the sticks move: with the cache of rendered lines and
// without it. Goal: a call within 10% of the 10 ms frame, and the cache at least 2x faster.

#include "screens.hpp"
#include "figure_reporter.hpp"
#include "status_window.hpp"
#include "gamepad/gamepad.hpp"
#include "virtual_joystick.hpp"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vorivaver::TextCaching;

struct Pad {
    const char* title;
    const char* name;
    int axes;
    int buttons;
    int hats;
};

const Pad XBOX{"Xbox pad (6 axes, 11 buttons, 1 hat)", "Xbox 360 Controller", 6, 11, 1};
const Pad SIXTEEN_BUTTONS{"16-button pad (6 axes, 16 buttons)", "PS4 Controller", 6, 16, 0};

void show_pad(benchmark::State& state, vorivaver::StatusWindow* window, vorivaver::Gamepad* gamepad) {
    std::int16_t raw = 0;
    for (auto _ : state) {
        // New readings with long fractions, like a stick that moves.
        for (double& reading : gamepad->axis) reading = vorivaver::scale_axis(raw += 997);
        vorivaver::showPad(*window, *gamepad);
    }
}

std::string run_name(const Pad& pad, TextCaching caching) {
    return std::string(pad.title) + (caching == TextCaching::on ? "/cached" : "/uncached");
}

constexpr int REPETITIONS = 7;

std::string median_name(const Pad& pad, TextCaching caching) {
    return run_name(pad, caching) + "/repeats:" + std::to_string(REPETITIONS) + "_median";
}


}  // namespace

int main(int argc, char** argv) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");

    vorivaver::StatusWindow cached(TextCaching::on);
    vorivaver::StatusWindow uncached(TextCaching::off);
    const testsupport::VirtualJoystick xbox_joystick({XBOX.name, XBOX.axes, XBOX.buttons, XBOX.hats});
    const testsupport::VirtualJoystick sixteen_joystick(
        {SIXTEEN_BUTTONS.name, SIXTEEN_BUTTONS.axes, SIXTEEN_BUTTONS.buttons, SIXTEEN_BUTTONS.hats});
    vorivaver::Gamepad xbox = xbox_joystick.gamepad();
    vorivaver::Gamepad sixteen_buttons = sixteen_joystick.gamepad();
    for (const auto& [pad, gamepad] : {std::pair{&XBOX, &xbox}, std::pair{&SIXTEEN_BUTTONS, &sixteen_buttons}}) {
        for (auto* window : {&uncached, &cached}) {
            const TextCaching caching = window == &cached ? TextCaching::on : TextCaching::off;
            // Medians of interleaved repetitions: the uncached side's allocations make single
            // runs scatter with the state of the heap.
            benchmark::RegisterBenchmark(run_name(*pad, caching).c_str(), show_pad, window, gamepad)
                ->Unit(benchmark::kMicrosecond)
                ->Repetitions(REPETITIONS)
                ->ReportAggregatesOnly(true);
        }
    }

    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = static_cast<int>(arguments.size());
    bench::run_benchmarks(count, arguments.data(), [](const bench::RunTimes& times) {
        for (const Pad* pad : {&XBOX, &SIXTEEN_BUTTONS}) {
            const auto cached = times.real(median_name(*pad, TextCaching::on));
            const auto uncached = times.real(median_name(*pad, TextCaching::off));
            if (!cached || !uncached) continue;  // filtered out
            std::printf("showPad, %s: %.0f us per call cached, %.0f us uncached: cache %.1fx faster "
                        "(goals: <= 1000 us, >= 2x)\n",
                        pad->title, *cached, *uncached, *uncached / *cached);
        }
    });
}
