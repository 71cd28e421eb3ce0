#pragma once
// The frame loop, the heart of the plugin: in frames of a 10 ms pause plus the frame's
// work it takes the window's events, drains the host's events, watches the connection and
// the controller and, while both are present, reads the controller, inserts its live
// parameters on each new client, sends every change and starts the motions of pressed
// buttons. It never waits for the connection task or the gamepad search: it asks once per
// frame whether they have finished.
//
// The host always holds the controller's true state (what the current client has been
// told is kept in a HostSession): after each insertion of the definitions, and for each
// newly found controller, the first send carries every input's current value; when the
// held controller is unplugged, or another one takes its place, every input of the old one
// is sent at rest. A newly held controller whose definitions the current client has not all
// inserted gets them inserted before its first values.
//
// With a settings file, the loop takes in its changes between frames: which controllers are
// held (a change that moves the hold acts as an unplug and a plug), the dead zones (from
// the next read), the window's language and whether the title says the file was refused.
// Tab in the window holds the next attached controller that is not ignored, for this run,
// until a saved change of prefer holds what prefer names.
// A parameter set turned on or off acts from the next frame: a set turned on gets its
// definitions inserted (with every value sent), a set turned off has its values sent at rest.
// Shapes and derived parameters act likewise: definitions they change are inserted anew,
// and what leaves is sent as it now stands (at rest, or without its shape).
// P in the window switches between the pad screen and the page of the sets', derived and
// shaped values; D measures the held controller's rest noise for three seconds (the title
// says so meanwhile) and logs the dead zone that would hide it.
//
// Buttons drive the model through the bindings (bindings/bindings.hpp): the face buttons'
// motions as without settings, and every [[binding]] of the settings file; the P page lists
// the bindings' states too. Their requests leave in the frame the press is read, after its
// change list.
//
// With profiles in the settings ([profile.NAME]), the loop asks an enabled host for its
// current model once a second (profiles/profile_watch.hpp) and the profile that names it
// is in force: a change of profile acts as a change of the settings file, the window's
// title names the profile in force, and the page of the sets' values does too.

#include "bindings/bindings.hpp"
#include "controller_events.hpp"
#include "gamepad_search.hpp"
#include "host/host_address.hpp"
#include "host/host_connection.hpp"
#include "host/host_session.hpp"
#include "log_line_budget.hpp"
#include "platform/frame_pause.hpp"
#include "profiles/profile_watch.hpp"
#include "task_handle.hpp"
#include "window/canvas.hpp"
#include "settings/settings_file.hpp"
#include "window/shown_screen.hpp"
#include "gamepad/gamepad.hpp"
#include "gamepad/rest_noise_meter.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vorivaver {

/// The most host events logged in a second; the rest are only counted.
inline constexpr int EVENT_LINES_PER_SECOND = 100;

/// How long each frame pauses before its work.
inline constexpr std::chrono::milliseconds FRAME_PAUSE{10};

class FrameLoop {
public:
    /// `screen` is where the screens are drawn: the status window (whose set-up has started
    /// SDL), or a canvas that also records what was drawn. A screen is drawn only when the
    /// window would show something else, or after a window event (see ShownScreen).
    ///
    /// While the loop exists it brings SDL's controller state up to date itself, once per
    /// frame (SDL's event taking no longer does it): just before the bridge step reads the
    /// controller, or, in a frame without that step, when the frame takes its events. The
    /// controller is read only when SDL's input events of it say it changed, or when the
    /// gamepad still moves by itself (Gamepad::still_moving); SDL's input events stop at its
    /// event filter, noted, and never reach its queue (controller_events.hpp).
    ///
    /// `settings`, when given, has been started; the loop checks it once per frame (it
    /// looks at its file about once a second) and outlives nothing of it. Without it the
    /// defaults apply.
    FrameLoop(boost::asio::any_io_executor executor, Canvas& screen, HostAddress host = {},
              SettingsFile* settings = nullptr);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    /// Starts the connection task and the gamepad search, then runs frames until a quit
    /// event arrives (closing the window produces one); returns then, at once. One frame,
    /// in this order:
    ///   1. window events (a quit event ends the loop here);
    ///   2. the pause, then a changed settings file taken in;
    ///   3. host events, with a client; a client whose connection has ended is dropped;
    ///      then the offs the bindings owe and the look-up of new bindings' names;
    ///   4. the connection check, without a client: the frame may end here; then, with
    ///      profiles and an enabled client, the host's current model when it is due;
    ///   5. the hot-plug check, with a gamepad: devices or the controller rules changed, Tab;
    ///   6. the gamepad presence, without a gamepad: the frame may end here; then, with
    ///      one, the dead zone measure's frame while it runs;
    ///   7. the bridge, with a client and a gamepad: read, draw, insert, send, and what
    ///      the buttons drive (the face buttons' motions, the bindings).
    boost::asio::awaitable<void> run();

    // What the loop holds, for whoever watches it.
    /// The number of frames begun.
    std::uint64_t frames() const { return frames_; }
    HostConnection& host() { return host_; }
    const Gamepad* gamepad() const { return gamepad_.get(); }
    /// Whether the held gamepad's definitions are inserted through the current client.
    bool parameter_inserted() const { return session_.parameter_inserted(); }
    bool connection_enabled() const { return connection_enabled_; }
    const std::vector<MotionBinding>& motions() const { return bindings_.motions(); }
    /// The bindings in force; a profile or the settings replace them between frames.
    Bindings& bindings() { return bindings_; }

private:
    /// Step 1: false when a quit event arrived.
    bool take_window_events();
    /// Step 3: logs each host event; "NotifyEnabledChanged" enables or disables.
    boost::asio::awaitable<void> drain_host_events();
    /// Step 3 while the bindings owe the client something: their offs, a look-up of names.
    boost::asio::awaitable<void> settle_bindings();
    /// Step 4: false when the frame ends here.
    boost::asio::awaitable<bool> check_connection();
    /// Step 5: whether the held gamepad went or other devices came or went since the search
    /// found it (each one that went is logged); then the gamepad is dropped and looked for again.
    bool gamepad_devices_changed();
    /// Step 5 when devices or the settings' controller rules changed: drops the held gamepad
    /// when devices changed (to find it again) or when another one should be held.
    boost::asio::awaitable<void> reconsider_gamepad(bool devices_changed);
    /// Step 5 after Tab: holds the next controller that is not ignored, if there is one.
    boost::asio::awaitable<void> switch_gamepad();
    /// Drops the held gamepad, its inputs first sent at rest when `put_to_rest` (it went, or
    /// another takes its place), and starts a search.
    boost::asio::awaitable<void> drop_gamepad(bool put_to_rest);
    /// Step 6: false when the frame ends here.
    bool check_gamepad_presence();
    /// Step 7.
    boost::asio::awaitable<void> bridge();

    void start_gamepad_search();
    /// Takes in the settings file's settings (at start, and after each change of the file).
    void take_settings();
    /// Takes in the settings file's settings with the profile in force.
    void apply_settings();
    /// Turns the held gamepad's parameter sets on or off, and gives it its shapes and
    /// derived parameters, as the settings say.
    void change_parameters(bool sets_changed, bool shaping_changed);
    /// D: the dead zone measure's start, and its frame while it runs.
    void start_rest_measure();
    void measure_rest();
    /// The measure ends unfinished (its controller went).
    void stop_rest_measure();

    boost::asio::any_io_executor executor_;
    platform::FramePause pause_;  // one for every frame's pause
    HostConnection host_;
    ShownScreen shown_;
    std::uint64_t frames_ = 0;
    SettingsFile* settings_file_;
    Settings settings_;  // in force: the file's, with the profile in force
    ProfileWatch profiles_;
    std::unique_ptr<Gamepad> gamepad_;
    TaskHandle<FoundGamepad> find_gamepad_task_;
    std::shared_ptr<ControllerChoice> choice_;  // read by the search at every look
    int gamepad_count_ = 0;
    std::vector<AttachedJoystick> known_joysticks_;  // attached as the held gamepad was found
    bool devices_changed_ = false;  // a joystick was added or removed while a gamepad is held
    bool rules_changed_ = false;    // the settings' controller rules, until a held gamepad is checked
    bool switch_asked_ = false;     // Tab, while a gamepad is held
    bool measure_asked_ = false;    // D, while a gamepad is held
    std::optional<RestNoiseMeter> rest_measure_;  // while D's measure runs
    bool controllers_updated_ = false;  // by the last frame's bridge step
    ControllerEvents controller_events_;
    HostSession session_;  // what the current client has been told
    bool connection_enabled_ = false;
    LogLineBudget event_lines_{"event", EVENT_LINES_PER_SECOND};
    Bindings bindings_{event_lines_};  // their action lines share the event lines' budget
};

}  // namespace vorivaver
