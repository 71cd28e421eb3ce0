#include "frame_loop.hpp"

#include "host/guarded_sends.hpp"
#include "settings/declarations.hpp"
#include "ombrixapi/json_text.hpp"
#include "ombrixapi/log.hpp"
#include "ombrixapi/printable_text.hpp"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace vorivaver {
namespace {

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

FrameLoop::FrameLoop(boost::asio::any_io_executor executor, Canvas& screen, HostAddress host, SettingsFile* settings)
    : executor_(executor),
      pause_(executor),
      host_(executor, std::move(host)),
      shown_(screen, host_.address().port),
      settings_file_(settings),
      choice_(std::make_shared<ControllerChoice>()) {
    if (settings_file_) take_settings();
    // A frame that reads the controller updates SDL's state just before; a second update
    // when the events are taken would only repeat SDL's device polling.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
}

FrameLoop::~FrameLoop() { SDL_ResetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS); }

boost::asio::awaitable<void> FrameLoop::run() {
    host_.start_connection_task();
    start_gamepad_search();
    gamepad_count_ = SDL_NumJoysticks();
    // A step entered as a coroutine costs a frame of its own, so the steps that usually
    // have nothing to do are entered only when they have.
    for (;;) {
        ++frames_;
        // Step 1: window events.
        if (!take_window_events()) co_return;
        // Step 2: the pause, then the settings file.
        co_await pause_.wait(FRAME_PAUSE);
        if (settings_file_ && settings_file_->check()) take_settings();
        // Step 3: host events.
        if (host_.client()) {
            if (!host_.client()->event_queue().empty()) co_await drain_host_events();
            host_.drop_ended_client();  // a lost host shows at once, whatever the controller does
        }
        if (host_.client() && (bindings_.offs_owed() || bindings_.discovery_owed())) co_await settle_bindings();
        event_lines_.report_left_out(std::chrono::steady_clock::now());
        // Step 4: the connection check. Awaited in a statement of its own: see docs/compiler-notes.md.
        if (!host_.client()) {
            const bool frame_goes_on = co_await check_connection();
            if (!frame_goes_on) continue;
        }
        // The profile in force, asked for before this frame sends anything: a client just
        // taken or enabled holds its profile's parameters from its first values.
        if (profiles_.any() && host_.client() && connection_enabled_) {
            const auto now = std::chrono::steady_clock::now();
            if (profiles_.due(now)) co_await profiles_.ask(host_, now);
        }
        if (profiles_.take_change()) {
            apply_settings();
            // What the bindings gone with the profile held on is released before this frame's presses.
            if (host_.client() && (bindings_.offs_owed() || bindings_.discovery_owed())) co_await settle_bindings();
        }
        // Step 5: the hot-plug check.
        if (gamepad_) {
            const bool devices_changed = gamepad_devices_changed();
            const bool rules_changed = std::exchange(rules_changed_, false);
            if (devices_changed || rules_changed) co_await reconsider_gamepad(devices_changed);
        }
        if (gamepad_ && std::exchange(switch_asked_, false)) co_await switch_gamepad();
        // Step 6: the gamepad presence, and the dead zone measure of the one held.
        if (!gamepad_ && !check_gamepad_presence()) continue;
        if (std::exchange(measure_asked_, false) && !rest_measure_) start_rest_measure();
        if (rest_measure_) measure_rest();
        // Step 7: the bridge.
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
        if (gamepad_ && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_TAB && !event.key.repeat)
            switch_asked_ = true;
        if (gamepad_ && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_p && !event.key.repeat)
            shown_.toggle_page();
        if (gamepad_ && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_d && !event.key.repeat)
            measure_asked_ = true;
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
        if (event_lines_.admit(std::chrono::steady_clock::now()))
            ombrixapi::log_line("Event: " + ombrixapi::printable_in_log(name) + ", Data: " + ombrixapi::printable_in_log(event_part(event, "Data")));
        if (name != "NotifyEnabledChanged") continue;

        const auto enabled = enabled_flag(event);
        if (!enabled) continue;  // an event without a truth value changes nothing
        connection_enabled_ = *enabled;
        if (*enabled) {
            host_.error().reset();
            profiles_.enabled();
            co_await bindings_.discover(host_);
        } else {
            shown_.connecting(host_.error());
        }
    }
}

boost::asio::awaitable<void> FrameLoop::settle_bindings() {
    if (bindings_.offs_owed()) co_await bindings_.send_owed_offs(host_);
    if (host_.client() && bindings_.discovery_owed()) co_await bindings_.discover(host_);
}

boost::asio::awaitable<bool> FrameLoop::check_connection() {
    shown_.connecting(host_.error());
    auto& task = host_.connection_task();
    if (!task.finished()) co_return false;
    host_.error().reset();
    if (task.failed()) {
        host_.fail(task.failure());
    } else {
        host_.take_client(task.take_result());
        session_.new_client();
        bindings_.new_client();
        profiles_.new_client();
        co_await bindings_.discover(host_);
        connection_enabled_ = true;
    }
    co_return true;
}

// Unplugging shows in the joystick itself; a device added or removed, even one that leaves
// the count unchanged (out and in again within a frame), in the frame's device events.
// Then the joysticks attached now are told against those the search saw: the held
// controller's own arrival, seen after the search listed it, changes nothing.
bool FrameLoop::gamepad_devices_changed() {
    const int count = SDL_NumJoysticks();
    if (count == gamepad_count_ && !devices_changed_ && gamepad_->js->attached()) return false;
    gamepad_count_ = count;
    devices_changed_ = false;
    auto attached = attached_joysticks();
    const auto same_instance = [](const AttachedJoystick& a, const AttachedJoystick& b) {
        return a.instance_id == b.instance_id;
    };
    const bool same_devices =
        std::equal(attached.begin(), attached.end(), known_joysticks_.begin(), known_joysticks_.end(), same_instance);
    if (same_devices && gamepad_->js->attached()) return false;
    log_unplugged(known_joysticks_, attached);
    known_joysticks_ = std::move(attached);
    return true;
}

boost::asio::awaitable<void> FrameLoop::reconsider_gamepad(bool devices_changed) {
    const auto joysticks = attached_joysticks();
    const auto target = choose_joystick(joysticks, *choice_);
    const bool keep = gamepad_->js->attached() && target && joysticks[*target].instance_id == gamepad_->js->instance_id();
    // A settings change that leaves the hold where it is changes nothing; a device change
    // finds the held controller again.
    if (keep && !devices_changed) co_return;
    co_await drop_gamepad(!keep);
}

boost::asio::awaitable<void> FrameLoop::switch_gamepad() {
    const auto joysticks = attached_joysticks();
    const auto next = next_joystick(joysticks, gamepad_->js->instance_id(), choice_->rules);
    if (!next) {
        ombrixapi::log_line("Tab: no other controller to switch to");
        co_return;
    }
    const AttachedJoystick& joystick = joysticks[*next];
    choice_->chosen = ChosenController{joystick.instance_id, joystick.guid};
    ombrixapi::log_line("Switched to joystick " + std::to_string(joystick.index) + " \"" + ombrixapi::printable_text(joystick.name) +
                        "\" for this run; to hold it first from now on, add its GUID " + joystick.guid +
                        " to prefer in settings.toml");
    co_await drop_gamepad(true);
}

boost::asio::awaitable<void> FrameLoop::drop_gamepad(bool put_to_rest) {
    if (put_to_rest) bindings_.controller_gone();
    if (host_.client() && session_.parameter_inserted()) {
        // A stick held when the controller went must not stay held in the host, nor a set
        // turned off just before keep its last values.
        auto resting = session_.rest_owed();
        if (put_to_rest) {
            const auto inputs = gamepad_->resting_live_parameter_values();
            resting.insert(resting.end(), inputs.begin(), inputs.end());
        }
        if (!resting.empty()) co_await safe_set_live_parameter_values(host_, std::move(resting));
    }
    session_.rest_sent();
    if (host_.client() && bindings_.offs_owed()) co_await bindings_.send_owed_offs(host_);
    if (rest_measure_) stop_rest_measure();
    gamepad_.reset();
    controller_events_.hold(-1);
    switch_asked_ = false;  // a Tab or D meant for the controller that went
    measure_asked_ = false;
    if (find_gamepad_task_.finished()) start_gamepad_search();
}

bool FrameLoop::check_gamepad_presence() {
    shown_.no_gamepad();
    if (!find_gamepad_task_.finished()) return false;
    // The search has no failure of its own (a joystick that cannot be opened is looked for
    // again), so whatever it threw ends the loop here.
    FoundGamepad found = find_gamepad_task_.take_result();
    gamepad_ = std::move(found.gamepad);
    known_joysticks_ = std::move(found.attached);
    gamepad_count_ = static_cast<int>(known_joysticks_.size());
    gamepad_->set_dead_zones(settings_.dead_zone);
    gamepad_->set_parameter_sets(settings_.parameters);
    if (!settings_.shape.empty() || !settings_.derived.empty()) gamepad_->set_shaping(settings_.shaping(), FRAME_PAUSE);
    choice_->last_guid = gamepad_->guid;
    controller_events_.hold(gamepad_->js->instance_id());
    session_.need_definitions(gamepad_->live_parameters());
    bindings_.take_controller(*gamepad_);
    return true;
}

boost::asio::awaitable<void> FrameLoop::bridge() {
    // Reading SDL's joystick state now, not only when the frame took its events before the
    // pause, puts a change on the wire in the frame after it happens.
    SDL_JoystickUpdate();
    controllers_updated_ = true;
    // Unplugged just now: the next frame's hot-plug check sends the inputs at rest.
    if (!gamepad_->js->attached()) co_return;
    // At rest nothing is read: SDL queued no event of the held controller, nothing of the
    // gamepad moves by itself and no binding's time is due, so a read would find the
    // readings of the last one. SDL knows nothing of a controller it has no instance of.
    const auto now = std::chrono::steady_clock::now();
    const bool read = controller_events_.take_change() || gamepad_->still_moving() ||
                      gamepad_->js->instance_id() < 0 || bindings_.due(now);
    if (read) gamepad_->update();
    HostSession::Values changes = read ? gamepad_->updated_live_parameter_values() : HostSession::Values{};
    const bool acting = read && bindings_.decide(*gamepad_, changes, now);
    if (connection_enabled_) shown_.pad(*gamepad_, !changes.empty(), bindings_.statuses(), now);
    if (!session_.parameter_inserted()) {
        const auto definitions = gamepad_->live_parameters();
        const bool inserted = co_await safe_insert_live_parameters(host_, definitions);
        if (!inserted) co_return;
        session_.definitions_inserted(definitions);
    }
    // The values of sets just turned off go to rest in the same list as the whole state.
    std::optional<HostSession::Values> whole_state;
    if (session_.whole_state_owed()) {
        whole_state = session_.whole_state(gamepad_->live_parameter_values());
        session_.state_sent();
    }
    HostSession::Values values = whole_state ? std::move(*whole_state) : std::move(changes);
    if (!values.empty()) co_await safe_set_live_parameter_values(host_, std::move(values));
    // Buttons act on presses, not the state: a button held across a reconnection starts
    // nothing, and a shaped face button starts its motions when pressed, whatever it sends.
    if (acting) co_await bindings_.act(host_);
    // A profile chosen by a button: in force from the next frame, as a settings change.
    for (const std::string& profile : bindings_.take_profile_choices()) profiles_.choose(profile);
}

void FrameLoop::start_gamepad_search() {
    find_gamepad_task_ = TaskHandle<FoundGamepad>::start(executor_, find_gamepad(choice_));
}

void FrameLoop::take_settings() {
    profiles_.set_profiles(settings_file_->settings().profile);
    profiles_.take_change();  // taken in below with the rest
    apply_settings();
}

void FrameLoop::apply_settings() {
    const auto* profile = profiles_.in_force();
    const Settings taken = with_profile(settings_file_->settings(), profile ? &profile->second : nullptr);
    if (taken.controller != settings_.controller) {
        // A saved prefer holds what it names, over the controller chosen with Tab.
        if (taken.controller.prefer != settings_.controller.prefer) choice_->chosen.reset();
        choice_->rules = ControllerRules(taken.controller);
        rules_changed_ = true;
    }
    if (gamepad_ && taken.dead_zone != settings_.dead_zone) gamepad_->set_dead_zones(taken.dead_zone);
    if (taken.bindings != settings_.bindings) bindings_.set_options(taken.bindings);
    if (taken.binding != settings_.binding) bindings_.replace(taken.binding);
    const bool sets_changed = taken.parameters != settings_.parameters;
    const bool shaping_changed = taken.shape != settings_.shape || taken.derived != settings_.derived;
    settings_ = taken;
    if (gamepad_ && (sets_changed || shaping_changed)) change_parameters(sets_changed, shaping_changed);
    shown_.set_redraw_limit(settings_.window.redraws_per_second);
    shown_.set_language(settings_.window.shown_language());
    shown_.set_settings_refused(settings_file_->refused(), settings_.window.language.has_value());
    std::optional<ProfileLine> shown_profile;
    if (profiles_.any()) shown_profile.emplace();
    if (profile) shown_profile->in_force = setting::shown(profile->first);
    shown_.set_profile(std::move(shown_profile));
}

void FrameLoop::change_parameters(bool sets_changed, bool shaping_changed) {
    // The shapes first: the sets then plan them once more only for what they change.
    if (shaping_changed) session_.owe_rest(gamepad_->set_shaping(settings_.shaping(), FRAME_PAUSE));
    if (sets_changed) session_.owe_rest(gamepad_->set_parameter_sets(settings_.parameters));
    // A set turned on has its values sent even where they rest at 0.
    session_.need_definitions(gamepad_->live_parameters());
    bindings_.take_controller(*gamepad_);
}

void FrameLoop::start_rest_measure() {
    rest_measure_.emplace(*gamepad_, std::chrono::steady_clock::now());
    ombrixapi::log_line("Dead zone measure: leave the controller alone for three seconds");
    shown_.set_measuring(true);
}

void FrameLoop::measure_rest() {
    if (!rest_measure_->add(std::chrono::steady_clock::now(), *gamepad_)) return;
    for (const std::string& line : rest_measure_->report()) ombrixapi::log_line(line);
    rest_measure_.reset();
    shown_.set_measuring(false);
}

void FrameLoop::stop_rest_measure() {
    ombrixapi::log_line("Dead zone measure: the controller went before the measure ended");
    rest_measure_.reset();
    shown_.set_measuring(false);
}

}  // namespace vorivaver
