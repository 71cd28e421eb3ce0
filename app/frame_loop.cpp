#include "frame_loop.hpp"

#include "gamepad_search.hpp"
#include "printable_text.hpp"
#include "ombrixapi/json_text.hpp"
#include "ombrixapi/log.hpp"

#include <SDL.h>

#include <utility>

namespace vorivaver {
namespace {

using ombrixapi::OmbrixRequest;

constexpr Uint32 INPUT_EVENTS[] = {SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION, SDL_JOYBUTTONDOWN,
                                   SDL_JOYBUTTONUP};

// An event's name and data as its log line shows them: a text as it is, anything else as
// its JSON text, a missing member as null.
std::string event_part(const boost::json::object& event, std::string_view key) {
    const auto* member = event.if_contains(key);
    if (!member) return "null";
    if (member->is_string()) return std::string(member->get_string());
    return ombrixapi::to_json_text(*member);
}

std::optional<bool> enabled_flag(const boost::json::object& event) {
    const auto* data = event.if_contains("Data");
    const auto* enabled = data && data->is_object() ? data->get_object().if_contains("Enabled") : nullptr;
    if (!enabled || !enabled->is_bool()) return std::nullopt;
    return enabled->get_bool();
}

}  // namespace

boost::asio::awaitable<bool> safe_insert_live_parameters(HostConnection& host,
                                                         std::vector<ombrixapi::LiveParameter> live_parameters) {
    const HostOperation<boost::json::object> insert = [&live_parameters](OmbrixRequest& client) {
        return client.insert_live_parameters(std::move(live_parameters));
    };
    const auto reply = co_await host.guarded(insert);
    co_return reply.has_value();
}

boost::asio::awaitable<bool> safe_set_live_parameter_values(HostConnection& host,
                                                            std::vector<ombrixapi::LiveParameterValue> values) {
    const HostOperation<boost::json::object> send = [&values](OmbrixRequest& client) {
        return client.set_live_parameter_values(std::move(values));
    };
    const auto reply = co_await host.guarded(send);
    co_return reply.has_value();
}

FrameLoop::FrameLoop(boost::asio::any_io_executor executor, Canvas& screen, HostAddress host)
    : executor_(executor), pause_(executor), host_(executor, std::move(host)), shown_(screen, host_.address().port) {
    // A frame that reads the controller updates SDL's state just before; a second update
    // when the events are taken would only repeat SDL's device polling.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // The readings are read from the joystick's state, so an event per moving input would
    // only be queued and taken again: of the joystick events, only the devices' are kept.
    for (const Uint32 type : INPUT_EVENTS) SDL_EventState(type, SDL_IGNORE);
}

FrameLoop::~FrameLoop() {
    for (const Uint32 type : INPUT_EVENTS) SDL_EventState(type, SDL_ENABLE);
    SDL_ResetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS);
}

boost::asio::awaitable<void> FrameLoop::run() {
    host_.start_connection_task();
    start_gamepad_search(std::nullopt);
    gamepad_count_ = SDL_NumJoysticks();
    for (;;) {
        ++frames_;
        if (!take_window_events()) co_return;
        co_await pause_.wait(FRAME_PAUSE);
        // A step entered as a coroutine costs a frame of its own, so the steps that usually
        // have nothing to do are entered only when they have.
        if (host_.client()) {
            if (!host_.client()->event_queue().empty()) co_await drain_host_events();
            host_.drop_ended_client();  // a lost host shows at once, whatever the controller does
        }
        // (No co_await inside && or ||: GCC 12 miscompiles a suspension in a short-circuit.)
        if (!host_.client()) {
            const bool frame_goes_on = co_await check_connection();
            if (!frame_goes_on) continue;
        }
        if (gamepad_ && gamepad_devices_changed()) co_await drop_gamepad();
        if (!gamepad_ && !check_gamepad_presence()) continue;
        if (host_.client() && gamepad_) co_await bridge();
    }
}

bool FrameLoop::take_window_events() {
    // The update refreshes SDL's joystick readings and count, and queues the device events.
    // After a bridge step's update, its events are taken now.
    if (!std::exchange(controllers_updated_, false)) SDL_JoystickUpdate();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return false;
        if (event.type == SDL_WINDOWEVENT) shown_.repaint();
        // Kept for the hot-plug check, which may come frames later (not while connecting).
        if (gamepad_ && (event.type == SDL_JOYDEVICEADDED || event.type == SDL_JOYDEVICEREMOVED)) devices_changed_ = true;
    }
    return true;
}

boost::asio::awaitable<void> FrameLoop::drain_host_events() {
    while (host_.client() && !host_.client()->event_queue().empty()) {
        auto& queue = host_.client()->event_queue();
        const boost::json::object event = std::move(queue.front());
        queue.pop_front();
        const std::string name = event_part(event, "Method");
        ombrixapi::log_line("Event: " + printable(name) + ", Data: " + printable(event_part(event, "Data")));
        if (name != "NotifyEnabledChanged") continue;

        const auto enabled = enabled_flag(event);
        if (!enabled) continue;  // an event without a truth value changes nothing
        connection_enabled_ = *enabled;
        if (*enabled) {
            host_.error().reset();
            motions_ = co_await safe_get_motions(host_);
        } else {
            shown_.connecting(host_.error());
        }
    }
}

boost::asio::awaitable<bool> FrameLoop::check_connection() {
    shown_.connecting(host_.error());
    auto& task = host_.connection_task();
    if (!task.finished()) co_return false;
    host_.error().reset();
    if (task.failed()) {
        host_.fail(task.failure());
    } else {
        // A new client may face a restarted host that has lost the definitions.
        host_.take_client(task.take_result());
        parameter_inserted_ = false;
        motions_ = co_await safe_get_motions(host_);
        connection_enabled_ = true;
    }
    co_return true;
}

// Unplugging shows in the joystick itself; a device added or removed, even one that leaves
// the count unchanged (out and in again within a frame), in the frame's device events.
bool FrameLoop::gamepad_devices_changed() {
    const int count = SDL_NumJoysticks();
    if (count == gamepad_count_ && !devices_changed_ && gamepad_->js->attached()) return false;
    gamepad_count_ = count;
    devices_changed_ = false;
    return true;
}

boost::asio::awaitable<void> FrameLoop::drop_gamepad() {
    const bool unplugged = !gamepad_->js->attached();
    std::string guid = gamepad_->js->guid();
    if (unplugged && host_.client() && parameter_inserted_) {
        // A stick held when the controller went must not stay held in the host.
        co_await safe_set_live_parameter_values(host_, gamepad_->resting_live_parameter_values());
    }
    gamepad_.reset();
    if (find_gamepad_task_.finished()) start_gamepad_search(std::move(guid));
}

bool FrameLoop::check_gamepad_presence() {
    shown_.no_gamepad();
    if (!find_gamepad_task_.finished()) return false;
    // The search has no failure of its own (a joystick that cannot be opened is looked for
    // again), so whatever it threw ends the loop here.
    gamepad_ = find_gamepad_task_.take_result();
    whole_state_owed_ = true;  // another controller, or the same one after a gap
    return true;
}

boost::asio::awaitable<void> FrameLoop::bridge() {
    // Reading SDL's joystick state now, not only when the frame took its events before the
    // pause, puts a change on the wire in the frame after it happens.
    SDL_JoystickUpdate();
    controllers_updated_ = true;
    // Unplugged just now: the next frame's hot-plug check sends the inputs at rest.
    if (!gamepad_->js->attached()) co_return;
    gamepad_->update();
    const auto changes = gamepad_->updated_live_parameter_values();
    if (connection_enabled_) shown_.pad(*gamepad_, !changes.empty());
    if (!parameter_inserted_) {
        parameter_inserted_ = co_await safe_insert_live_parameters(host_, gamepad_->live_parameters());
        if (parameter_inserted_) whole_state_owed_ = true;
    }
    if (!parameter_inserted_) co_return;
    const auto whole_state = whole_state_owed_ ? gamepad_->live_parameter_values() : decltype(changes){};
    const auto& values = whole_state_owed_ ? whole_state : changes;
    whole_state_owed_ = false;  // a failed send drops the client, and the next one is owed it again
    if (!values.empty()) co_await safe_set_live_parameter_values(host_, values);
    // Motions follow presses, not the state: a button held across a reconnection starts nothing.
    if (!changes.empty()) co_await trigger_motions(host_, motions_, changes);
}

void FrameLoop::start_gamepad_search(std::optional<std::string> guid) {
    find_gamepad_task_ = TaskHandle<std::unique_ptr<Gamepad>>::start(executor_, find_gamepad(std::move(guid)));
}

}  // namespace vorivaver
