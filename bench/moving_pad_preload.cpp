// Preloaded (LD_PRELOAD) into the real vorivaver by frame_loop_bench. SDL's virtual joysticks
// exist only in the process that attaches them, so this library attaches one inside the
// program, moves its inputs at every frame when asked, and counts the frames.
//
// The program updates SDL's joysticks once a frame, before it reads them, so the library
// stands in for SDL_JoystickUpdate: the first call attaches the joystick; every call moves
// the inputs, counts a frame and goes on to SDL's own update. Set by the environment:
//   VORIVAVER_BENCH_PAD     "xbox" (6 axes, 11 buttons, 1 hat) or "sixteen_buttons"
//                           (6 axes, 16 buttons)
//   VORIVAVER_BENCH_MOVING  "none", "axes" (every axis changes at every frame) or "all"
//                           (every axis and button)
//   VORIVAVER_BENCH_FRAMES  the frame counter's file (see frame_counter.hpp)

#include "frame_counter.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <dlfcn.h>

namespace {

struct Layout {
    const char* name;
    int axes;
    int buttons;
    int hats;
};

constexpr Layout XBOX{"Xbox 360 Controller", 6, 11, 1};
constexpr Layout SIXTEEN_BUTTONS{"PS4 Controller", 6, 16, 0};

std::string_view setting(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

[[noreturn]] void give_up(const char* step) {
    std::fprintf(stderr, "moving_pad_preload: %s failed: %s\n", step, SDL_GetError());
    std::abort();
}

class MovingPad {
public:
    MovingPad()
        : layout_(setting("VORIVAVER_BENCH_PAD") == "sixteen_buttons" ? SIXTEEN_BUTTONS : XBOX),
          moving_(setting("VORIVAVER_BENCH_MOVING")) {
        if (const char* path = std::getenv(bench::FRAME_COUNTER_VARIABLE))
            frames_ = std::make_unique<bench::FrameCounter>(path);
        SDL_VirtualJoystickDesc description{};
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = SDL_JOYSTICK_TYPE_UNKNOWN;  // every axis rests at 0
        description.naxes = static_cast<Uint16>(layout_.axes);
        description.nbuttons = static_cast<Uint16>(layout_.buttons);
        description.nhats = static_cast<Uint16>(layout_.hats);
        description.name = layout_.name;
        const int index = SDL_JoystickAttachVirtualEx(&description);
        if (index < 0) give_up("SDL_JoystickAttachVirtualEx");
        control_ = SDL_JoystickOpen(index);
        if (!control_) give_up("SDL_JoystickOpen");
    }

    // New readings with long fractions, each axis its own, as sticks that move.
    void next_frame() {
        if (frames_) frames_->add_frame();
        if (moving_ != "axes" && moving_ != "all") return;
        raw_ = static_cast<Sint16>(raw_ + 997);
        for (int axis = 0; axis < layout_.axes; ++axis)
            SDL_JoystickSetVirtualAxis(control_, axis, static_cast<Sint16>(raw_ + 101 * axis));
        if (moving_ != "all") return;
        pressed_ = !pressed_;
        for (int button = 0; button < layout_.buttons; ++button)
            SDL_JoystickSetVirtualButton(control_, button, pressed_ ? SDL_PRESSED : SDL_RELEASED);
        for (int hat = 0; hat < layout_.hats; ++hat)
            SDL_JoystickSetVirtualHat(control_, hat, pressed_ ? SDL_HAT_LEFTUP : SDL_HAT_CENTERED);
    }

private:
    Layout layout_;
    std::string_view moving_;
    std::unique_ptr<bench::FrameCounter> frames_;
    SDL_Joystick* control_ = nullptr;
    Sint16 raw_ = 0;
    bool pressed_ = false;
};

}  // namespace

extern "C" DECLSPEC void SDLCALL SDL_JoystickUpdate(void) {
    using Update = void(SDLCALL*)(void);
    static const auto sdl_update = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_JoystickUpdate"));
    static MovingPad pad;
    pad.next_frame();
    sdl_update();
}
