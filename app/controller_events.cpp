#include "controller_events.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vorivaver {
namespace {

constexpr Uint32 INPUT_EVENTS[] = {SDL_JOYAXISMOTION,          SDL_JOYBALLMOTION,           SDL_JOYHATMOTION,
                                   SDL_JOYBUTTONDOWN,          SDL_JOYBUTTONUP,             SDL_CONTROLLERAXISMOTION,
                                   SDL_CONTROLLERBUTTONDOWN,   SDL_CONTROLLERBUTTONUP,      SDL_CONTROLLERTOUCHPADDOWN,
                                   SDL_CONTROLLERTOUCHPADMOTION, SDL_CONTROLLERTOUCHPADUP, SDL_CONTROLLERSENSORUPDATE};

// The controller an input event (or a battery change) comes from; nothing for other events.
bool controller_of(const SDL_Event& event, SDL_JoystickID& instance) {
    switch (event.type) {
        case SDL_JOYAXISMOTION: instance = event.jaxis.which; return true;
        case SDL_JOYBALLMOTION: instance = event.jball.which; return true;
        case SDL_JOYHATMOTION: instance = event.jhat.which; return true;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: instance = event.jbutton.which; return true;
        case SDL_JOYBATTERYUPDATED: instance = event.jbattery.which; return true;
        case SDL_CONTROLLERAXISMOTION: instance = event.caxis.which; return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: instance = event.cbutton.which; return true;
        case SDL_CONTROLLERTOUCHPADDOWN:
        case SDL_CONTROLLERTOUCHPADMOTION:
        case SDL_CONTROLLERTOUCHPADUP: instance = event.ctouchpad.which; return true;
        case SDL_CONTROLLERSENSORUPDATE: instance = event.csensor.which; return true;
        default: return false;
    }
}

// SDL drops every queued event when a filter is set: they are taken out first and put back
// as they were (putting back passes no filter).
void set_filter(SDL_EventFilter filter, void* userdata) {
    std::vector<SDL_Event> queued(static_cast<std::size_t>(
        std::max(0, SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT))));
    const int taken = SDL_PeepEvents(queued.data(), static_cast<int>(queued.size()), SDL_GETEVENT, SDL_FIRSTEVENT,
                                     SDL_LASTEVENT);
    SDL_SetEventFilter(filter, userdata);
    if (taken > 0) SDL_PeepEvents(queued.data(), taken, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace

ControllerEvents::ControllerEvents() {
    for (const Uint32 type : INPUT_EVENTS) SDL_EventState(type, SDL_ENABLE);
    if (!SDL_GetEventFilter(&earlier_filter_, &earlier_userdata_)) earlier_filter_ = nullptr;
    set_filter(&ControllerEvents::filter, this);
}

ControllerEvents::~ControllerEvents() { set_filter(earlier_filter_, earlier_userdata_); }

void ControllerEvents::hold(std::int32_t instance_id) {
    held_.store(instance_id, std::memory_order_relaxed);
    changed_.store(true, std::memory_order_relaxed);
}

// Called by SDL for every event about to be queued, on the thread that queues it: 0 keeps
// the event out of the queue.
int SDLCALL ControllerEvents::filter(void* events, SDL_Event* event) {
    auto* self = static_cast<ControllerEvents*>(events);
    SDL_JoystickID instance = -1;
    if (controller_of(*event, instance)) {
        if (instance == self->held_.load(std::memory_order_relaxed)) self->changed_.store(true, std::memory_order_relaxed);
        if (event->type != SDL_JOYBATTERYUPDATED) return 0;
    }
    return self->earlier_filter_ ? self->earlier_filter_(self->earlier_userdata_, event) : 1;
}

}  // namespace vorivaver
