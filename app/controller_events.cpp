#include "controller_events.hpp"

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

}  // namespace

ControllerEvents::ControllerEvents() {
    for (const Uint32 type : INPUT_EVENTS) SDL_EventState(type, SDL_ENABLE);
    SDL_AddEventWatch(&ControllerEvents::watch, this);
}

ControllerEvents::~ControllerEvents() { SDL_DelEventWatch(&ControllerEvents::watch, this); }

void ControllerEvents::hold(std::int32_t instance_id) {
    held_.store(instance_id, std::memory_order_relaxed);
    changed_.store(true, std::memory_order_relaxed);
}

void ControllerEvents::update_joysticks() {
    SDL_JoystickUpdate();
    if (!queued_.exchange(false, std::memory_order_relaxed)) return;
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBUTTONUP);
    SDL_FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONUP);
    SDL_FlushEvents(SDL_CONTROLLERTOUCHPADDOWN, SDL_CONTROLLERSENSORUPDATE);
}

// Called by SDL for every event queued, on the thread that queues it.
int SDLCALL ControllerEvents::watch(void* events, SDL_Event* event) {
    auto* self = static_cast<ControllerEvents*>(events);
    SDL_JoystickID instance = -1;
    if (!controller_of(*event, instance)) return 1;
    if (event->type != SDL_JOYBATTERYUPDATED) self->queued_.store(true, std::memory_order_relaxed);
    if (instance == self->held_.load(std::memory_order_relaxed)) self->changed_.store(true, std::memory_order_relaxed);
    return 1;
}

}  // namespace vorivaver
