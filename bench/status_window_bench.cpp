// One pad screen of the status window (SDL's dummy video driver), with every axis reading
// changed at each call, as when the sticks move: lines made from kept glyphs, lines rendered
// whole, and no lines kept at all; and the same screen with nothing changed, which leaves
// what the six changing readings cost. Goals: a call within 10% of the 10 ms frame, the line
// cache at least 2x faster, and six changing readings within a few tens of microseconds.

#include "window/screens.hpp"
#include "figure_reporter.hpp"
#include "virtual_joystick.hpp"
#include "window/status_window.hpp"
#include "gamepad/gamepad.hpp"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vorivaver::LineRendering;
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

// How a run draws: its window's settings, and whether the readings move.
struct Variant {
    const char* name;
    TextCaching caching;
    LineRendering rendering;
    bool moving;
};

const Variant GLYPHS{"glyphs", TextCaching::on, LineRendering::glyph_pieces, true};
const Variant WHOLE_LINES{"whole lines", TextCaching::on, LineRendering::whole_lines, true};
const Variant UNCACHED{"uncached", TextCaching::off, LineRendering::whole_lines, true};
const Variant STILL{"no change", TextCaching::on, LineRendering::glyph_pieces, false};
const Variant* const VARIANTS[] = {&GLYPHS, &WHOLE_LINES, &UNCACHED, &STILL};

void show_pad(benchmark::State& state, vorivaver::StatusWindow* window, vorivaver::Gamepad* gamepad, bool moving) {
    std::int16_t raw = 0;
    for (auto _ : state) {
        // New readings with long fractions, like a stick that moves.
        if (moving)
            for (double& reading : gamepad->axis) reading = vorivaver::scale_axis(raw += 997);
        vorivaver::showPad(*window, *gamepad);
    }
}

std::string run_name(const Pad& pad, const Variant& variant) { return std::string(pad.title) + "/" + variant.name; }

constexpr int REPETITIONS = 7;

std::string median_name(const Pad& pad, const Variant& variant) {
    return run_name(pad, variant) + "/repeats:" + std::to_string(REPETITIONS) + "_median";
}

}  // namespace

int main(int argc, char** argv) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");

    std::vector<std::unique_ptr<vorivaver::StatusWindow>> windows;
    for (const Variant* variant : VARIANTS)
        windows.push_back(std::make_unique<vorivaver::StatusWindow>(variant->caching, variant->rendering));
    const testsupport::VirtualJoystick xbox_joystick({XBOX.name, XBOX.axes, XBOX.buttons, XBOX.hats});
    const testsupport::VirtualJoystick sixteen_joystick(
        {SIXTEEN_BUTTONS.name, SIXTEEN_BUTTONS.axes, SIXTEEN_BUTTONS.buttons, SIXTEEN_BUTTONS.hats});
    vorivaver::Gamepad xbox = xbox_joystick.gamepad();
    vorivaver::Gamepad sixteen_buttons = sixteen_joystick.gamepad();
    for (const auto& [pad, gamepad] : {std::pair{&XBOX, &xbox}, std::pair{&SIXTEEN_BUTTONS, &sixteen_buttons}}) {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            // Medians of interleaved repetitions: the whole-line sides' allocations make single
            // runs scatter with the state of the heap.
            benchmark::RegisterBenchmark(run_name(*pad, *VARIANTS[i]).c_str(), show_pad, windows[i].get(), gamepad,
                                         VARIANTS[i]->moving)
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
            const auto glyphs = times.real(median_name(*pad, GLYPHS));
            const auto whole = times.real(median_name(*pad, WHOLE_LINES));
            const auto uncached = times.real(median_name(*pad, UNCACHED));
            const auto still = times.real(median_name(*pad, STILL));
            if (whole && uncached) {
                std::printf("showPad, %s: %.0f us per call with kept lines, %.0f us without: cache %.1fx faster "
                            "(goals: <= 1000 us, >= 2x)\n",
                            pad->title, *whole, *uncached, *uncached / *whole);
            }
            if (glyphs && whole && still) {
                const double from_glyphs = *glyphs - *still;
                const double from_whole_lines = *whole - *still;
                std::printf("six changing readings, %s: %.0f us per call from glyphs, %.0f us from whole lines "
                            "(calls of %.0f us and %.0f us, less %.0f us with no change): glyphs %.1fx faster "
                            "(goal: a few tens of us)\n",
                            pad->title, from_glyphs, from_whole_lines, *glyphs, *whole, *still,
                            from_whole_lines / from_glyphs);
            }
        }
    });
}
