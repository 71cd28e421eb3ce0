#pragma once
// What SDL's input events say of the held controller: whether anything of it changed. The
// frame loop reads a controller's state whole, so it takes no event for a reading; it only
// asks whether there was one, and a frame at rest then reads nothing.
//
// While a ControllerEvents exists, SDL queues the input events of every joystick and game
// controller (axes, balls, hats, buttons, touchpads, sensors) and this object watches them as
// they are queued, noting those of the held controller, and takes them out of the queue again
// after each update of SDL's joystick state, so that the frame's event taking meets none.
// Battery changes are noted too and stay queued as before. One at a time.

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

    /// SDL_JoystickUpdate, then the input events it queued taken out of the queue.
    void update_joysticks();

    /// Whether an event of the held controller was queued since the last call.
    bool take_change() { return changed_.exchange(false, std::memory_order_relaxed); }

private:
    static int SDLCALL watch(void* events, SDL_Event* event);

    std::atomic<std::int32_t> held_{-1};
    std::atomic<bool> changed_{false};
    std::atomic<bool> queued_{false};  // some input event waits in SDL's queue
};

}  // namespace vorivaver
