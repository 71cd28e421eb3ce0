#pragma once
// Buttons that drive the model, as the frame loop holds them: the bindings in force with
// the face-button motions, what their names stand for in the host, what each holds on
// there, and what the window and the log show of them.
//
// The loop tells it what happens, at these points:
//   - the settings change (`set_options`, `replace`): a binding that stays equal keeps its
//     state; what a removed or altered one held on is owed its off, and the names of the
//     new ones are looked up again;
//   - a client is taken (`new_client`, then `discover`) or enabled again (`discover`): every
//     binding starts off, without anything sent;
//   - a controller is taken (`take_controller`, also when its parameter sets change) or
//     goes (`controller_gone`: unplugged, or another one held): what hold and toggle
//     bindings held on is owed its off;
//   - each frame of the bridge: `decide` from the change list, then `act` after the values
//     are sent. A press's requests leave in that frame, all at once.
// What is owed its off is sent by `send_owed_offs` as soon as a client can take it; a new
// client is owed nothing. Closing the window sends nothing.
//
// A binding that cannot act is refused (a mistake in its settings) or idle (the controller
// lacks its input, or nothing the host lists bears its name), with one line naming it and
// why; the others act. An error reply to a binding's request is that binding's error: it
// is logged once with the host's text, kept for the window, and the connection is kept.
// What the host refused is never counted as on.

#include "bindings/binding_engine.hpp"
#include "bindings/binding_settings.hpp"
#include "bindings/binding_status.hpp"
#include "bindings/binding_targets.hpp"
#include "bindings/button_motions.hpp"
#include "bindings/host_catalogue.hpp"
#include "host/host_connection.hpp"
#include "log_line_budget.hpp"
#include "ombrixapi/records.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vorivaver {

class Gamepad;

class Bindings {
public:
    using Clock = std::chrono::steady_clock;

    /// Each action's log line is admitted by `lines` (the loop's budget of event lines).
    explicit Bindings(LogLineBudget& lines);

    // ---- the settings ----
    /// [bindings]: whether the face buttons start motions, and the long press.
    void set_options(const BindingOptions& options);
    /// The [[binding]] tables in place of those in force.
    void replace(std::vector<BindingSettings> bindings);

    // ---- the host ----
    /// A new client: every binding off, nothing owed to it.
    void new_client();
    /// The motion discovery, then what the bindings' names need (GetExpressions per model,
    /// GetRegisteredItems, GetRegisteredModels), each binding resolved anew. After a failed
    /// guarded call the face buttons bind no motion until the next discovery.
    boost::asio::awaitable<void> discover(HostConnection& host);
    /// Whether new bindings wait for their names to be looked up.
    bool discovery_owed() const { return discovery_owed_; }
    /// Whether offs are owed to the current client.
    bool offs_owed() const { return !owed_offs_.empty(); }
    /// Sends every off owed, all at once.
    boost::asio::awaitable<void> send_owed_offs(HostConnection& host);
    /// The motions the face buttons start (the last discovery's).
    const std::vector<MotionBinding>& motions() const { return motions_; }

    // ---- the controller ----
    /// The controller held now offers what `gamepad` offers: a binding whose input is not
    /// one of its 0-or-1 parameters is idle. Its inputs are taken as they read now.
    void take_controller(const Gamepad& gamepad);
    /// The held controller went, or another takes its place: its inputs are released and
    /// what hold and toggle bindings held on is owed its off.
    void controller_gone();

    // ---- frames ----
    /// This frame's change list of `gamepad` (just updated) at `now`: whether anything acts
    /// (then `act` sends it). The face buttons count as they are pressed, whatever a shape
    /// makes of what they send.
    bool decide(const Gamepad& gamepad, const std::vector<ombrixapi::LiveParameterValue>& changes,
                Clock::time_point now);
    /// Whether `decide` at `now` would act without any change (a long press or a timed
    /// binding has come due): until then a frame without changes may leave `decide` out.
    bool due(Clock::time_point now) const { return engine_.due(seconds_since_origin(now)); }
    /// Sends what `decide` found: the face-button motions one name after the other, as
    /// without bindings, then the bindings' requests, all at once (after the GetCurrentModelId
    /// and GetCurrentSceneId they need), while the loop holds a client.
    boost::asio::awaitable<void> act(HostConnection& host);

    /// The `profile` of each profile binding that acted since the last call, in order: the
    /// loop puts them in force.
    std::vector<std::string> take_profile_choices() { return std::exchange(profile_choices_, {}); }

    // ---- seen ----
    const BindingStatuses& statuses() const { return statuses_; }

private:
    // One binding in force.
    struct Bound {
        BindingSettings settings;
        std::string name;                       // "Binding 3 (PadA, hold)"
        std::optional<std::string> mistake;     // in its settings: never acts
        std::optional<std::string> input_idle;  // the held controller lacks its input
        std::optional<Resolution> resolution;   // none until its names are looked up
        std::vector<Target> held;               // what it holds on in the host
        std::string last_error;                 // the host's last refusal of it
        std::string logged;                     // the last "refused" or "idle" line
    };
    // What a binding held on and is owed its off: kept apart, since it may have gone.
    struct OwedOff {
        std::string name;
        BindingSettings settings;
        std::vector<Target> held;
    };

    double seconds_since_origin(Clock::time_point now) const {
        return std::chrono::duration<double>(now - origin_).count();
    }
    void owe_off(std::size_t index);
    std::optional<std::string> input_idle(const BindingSettings& settings) const;
    /// Why a binding cannot act, with its line's word; nothing while it can.
    static std::optional<std::string> idle_reason(const Bound& bound);
    bool can_act(const Bound& bound) const;
    /// The engine planned anew for the bindings as they stand, `carried` naming each one's
    /// state before; what a binding that can no longer act held on is owed its off.
    void replan(std::vector<std::optional<std::size_t>> carried);
    void log_reasons();
    void refresh_statuses();
    void log(const std::string& line);

    LogLineBudget& lines_;
    BindingOptions options_;
    std::vector<Bound> bound_;
    BindingEngine engine_;
    FrameActs decided_;
    std::optional<HostCatalogue> catalogue_;
    std::vector<MotionBinding> motions_;
    std::optional<std::unordered_set<std::string>> switches_;  // of the held controller
    std::vector<OwedOff> owed_offs_;
    bool discovery_owed_ = false;
    BindingStatuses statuses_;
    std::vector<std::string> profile_choices_;
    Clock::time_point origin_ = Clock::now();  // the engine's seconds count from here
};

}  // namespace vorivaver
