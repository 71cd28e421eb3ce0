#pragma once
// What SDL's input events say of the held controller: whether anything of it changed. The
// frame loop reads a controller's state whole, so it takes no event for a reading; it only
// asks whether there was one, and a frame at rest then reads nothing.
//
// While a ControllerEvents exists, SDL's input events of every joystick and game controller
// (axes, balls, hats, buttons, touchpads, sensors) stop at SDL's event filter: those of the
// held controller are noted there, and none reaches the queue, so the frame's event taking
// meets none (as while they were turned off). Battery changes are noted too and go on to the
// queue. Any event filter set before goes on filtering the other events. One at a time.

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace vorivaver {

class ControllerEvents {
public:
    ControllerEvents();
    ~ControllerEvents();
    ControllerEvents(const ControllerEvents&) = delete;
    ControllerEvents& operator=(const ControllerEvents&) = delete;

    /// The controller whose events count, by SDL's instance id; -1 for none. A controller
    /// newly held counts as changed.
    void hold(std::int32_t instance_id);

    /// Whether an event of the held controller came since the last call.
    bool take_change() { return changed_.exchange(false, std::memory_order_relaxed); }

private:
    static int SDLCALL filter(void* events, SDL_Event* event);

    std::atomic<std::int32_t> held_{-1};
    std::atomic<bool> changed_{false};
    SDL_EventFilter earlier_filter_ = nullptr;
    void* earlier_userdata_ = nullptr;
};

}  // namespace vorivaver
