#pragma once
/// \file
/// SimulatedHost: a stand-in for Ombrix Stage's plugin endpoint, a real WebSocket server
/// that registers plugins, keeps live parameters and serves a scene of models and items,
/// answering every request in order. Tests script it and read back what it received.
///
/// A SimulatedHost runs on the executor it is given; every member function must be called
/// from that executor's thread. `SimulatedHostThread` runs one on a thread of its own for
/// tests that drive a separate program.
///
/// What the host answers beyond the wire contract (its own choices):
///  - Replies are {"Type": "Response", "Data": {...}} or {"Type": "Error", "Data":
///    {"ErrorType": ..., detail, "ErrorMessage": why}}; events {"Type": "Event", "Method":
///    name, "Data": {...}}.
///  - Requests it cannot read get an "Error" reply and the connection stays usable: text
///    that is not a JSON object, or "Data" that is missing or not an object: "InvalidData";
///    "Method" missing, not a text, or unknown: "InvalidMethod"; a field of the wrong type:
///    "InvalidData", or the id's or path's own error type for ids and paths.
///  - GetConnectionStatus answers "Established" for the asking connection and "Enabled" true
///    only when that connection established and the plugins are enabled.
///  - Live parameter values are kept for the host as a whole: "ModelId" is checked (a
///    non-null id must name a shown model) but does not separate values.
///    GetLiveParameters answers {"LiveParameters": [definition, ...]} and
///    GetLiveParameterValues {"LiveParameterValues": [{"Id": ..., "Value": ...}, ...]}, both
///    ordered by id; with "LiveParameterIds" the values of those ids that have one, in the
///    order asked.
///  - The scene (models, items, motions, ...) comes from a fixture; its format and the
///    shape of every scene reply are described in simhost/README.md.

#include "ombrixapi/config.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace simhost {

/// How the simulated user enables a registered plugin.
enum class EnableMode {
    immediately,   ///< enabled as soon as it registers (each RegisterPlugin enables)
    after_delay,   ///< enabled `enable_delay` after its first EstablishConnection
    on_command,    ///< enabled only by `set_enabled(true)`
};

/// How a `SimulatedHost` listens, enables plugins, logs and which scene it serves.
struct HostOptions {
    std::string address = "127.0.0.1";  ///< the IP address to listen on
    std::uint16_t port = 0;  ///< 0: an ephemeral port, see `port()`
    EnableMode enable_mode = EnableMode::immediately;  ///< how the simulated user enables plugins
    std::chrono::milliseconds enable_delay{0};  ///< the wait of `EnableMode::after_delay`
    /// Print each live parameter value as it changes ("LStickX = 0.25"; unchanged values
    /// are not repeated), and each started motion, through `log`.
    bool print_changes = false;
    /// How many of the latest requests `SimulatedHost::received()` keeps: older ones are
    /// forgotten, so that a long run holds the host to bounded memory. 0 keeps none (the
    /// program `ombrix-stage-sim` keeps none).
    std::size_t kept_requests = 10'000;
    /// The scene (models, items, motions, ...) as JSON; empty: the built-in default scene.
    /// A fixture that does not describe a scene makes the constructor throw `FixtureError`.
    std::optional<boost::json::value> fixture;
    /// Receives the host's log lines, one at a time without line end: where it listens,
    /// plugins registering and establishing, enabling changes, and what `print_changes`
    /// prints. Control characters in a line (which may come from a plugin) are written as
    /// JSON escapes ("\n", "\u001b"). Empty: standard output, flushed line by line.
    std::function<void(std::string_view line)> log;
    /// Also serve the live view, a web page showing the plugins, live parameters, motions,
    /// requests and scene as they change, at http://127.0.0.1:view_port/ (0: an ephemeral
    /// port, see `SimulatedHost::view_port()`). Always on the loopback address, whatever
    /// `address` is. Empty: no view.
    std::optional<std::uint16_t> view_port;
};

/// A fixture that cannot serve as a scene, or a fixture file that cannot be read; the
/// message says what is wrong and where.
class FixtureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads and parses a fixture file (JSON). Throws `FixtureError`; the scene itself is
/// checked when a host is built from it.
boost::json::value read_fixture_file(const std::string& path);

/// The built-in default scene, as a fixture.
boost::json::value default_fixture();

/// Checks `fixture` as the SimulatedHost constructor does, without starting a host.
/// Throws `FixtureError` saying what is wrong where.
void check_fixture(const boost::json::value& fixture);

/// One request as it arrived: the exact text and which connection sent it.
struct ReceivedRequest {
    int connection = 0;  ///< 1 for the first connection accepted, 2 for the next, ...
    std::string text;    ///< the request's whole text, as received
    std::string method;  ///< the request's "Method", empty when it had none
    std::chrono::steady_clock::time_point received_at;  ///< when it was read
};

/// A motion the host started: on which model or item, and which motion.
struct StartedMotion {
    std::string model_id;     ///< the "ModelId" (or "Quelfa" item's id) it plays on
    std::string motion_path;  ///< the "MotionPath" started

    /// Equal when both fields are equal.
    friend bool operator==(const StartedMotion&, const StartedMotion&) = default;
};

/// What the host does instead of its normal answer to one scripted request.
/// Build one with the static functions below, for example `Script::error("InvalidModelId")`.
struct Script {
    /// What happens instead of the normal answer.
    enum class Action {
        delay,            ///< answer normally, `delay` later (later replies wait behind it)
        error,            ///< answer with an "Error" reply of `error_type` (+ `data` members)
        reply,            ///< send `message` as the whole reply
        close_cleanly,    ///< close the connection with code 1000 instead of answering
        drop_connection,  ///< drop TCP without a closing handshake instead of answering
        send_text,        ///< send `text` (e.g. not JSON) instead of answering
        no_reply,         ///< never answer this request
    };
    Action action = Action::delay;       ///< what to do
    std::chrono::milliseconds delay{0};  ///< for `Action::delay`
    std::string error_type;              ///< the "ErrorType" of `Action::error`
    boost::json::object data;            ///< further members of `Action::error`'s "Data"
    boost::json::object message;         ///< the whole reply of `Action::reply`
    std::string text;                    ///< the text of `Action::send_text`

    /// Answers normally, `delay` later.
    static Script delayed(std::chrono::milliseconds delay);
    /// Answers with an "Error" reply of `error_type`, with `extra_data` added to its "Data".
    static Script error(std::string error_type, boost::json::object extra_data = {});
    /// Sends `message` as the whole reply.
    static Script raw_reply(boost::json::object message);
    /// Closes the connection cleanly (code 1000) instead of answering.
    static Script close();
    /// Drops the TCP connection without a closing handshake instead of answering.
    static Script drop();
    /// Sends `text` instead of answering.
    static Script garbage(std::string text);
    /// Never answers.
    static Script silence();
};

/// The simulated host on one executor; see the top of this file for how it answers.
class SimulatedHost {
public:
    /// Binds and starts accepting at once; `port()` is known on return. Throws
    /// `FixtureError` for a bad fixture and `boost::system::system_error` when it cannot
    /// listen on `address:port` or the view's port; its `what()` names which.
    SimulatedHost(boost::asio::any_io_executor executor, HostOptions options = {});
    ~SimulatedHost();
    SimulatedHost(const SimulatedHost&) = delete;
    SimulatedHost& operator=(const SimulatedHost&) = delete;

    /// The port it listens on (the ephemeral one chosen when `HostOptions::port` was 0).
    std::uint16_t port() const;
    /// The port of the live view; empty when `HostOptions::view_port` asked for none.
    std::optional<std::uint16_t> view_port() const;
    /// Stops accepting and drops every connection (and every page of the live view).
    void stop();

    // ---- scripting ------------------------------------------------------------------------

    /// The next request with `method` (any method when empty) gets `script` instead of its
    /// normal answer. Scripts queue up and are used once each, in order.
    void script(std::string method, Script script);
    /// The user enables or disables every registered plugin; connections that established
    /// receive "NotifyEnabledChanged" with {"Enabled": enabled} when the state changes.
    void set_enabled(bool enabled);
    /// Sends {"Type": "Event", "Method": name, "Data": data} on every open connection.
    void send_event(const std::string& name, boost::json::object data = {});
    /// Closes every open connection with a normal closing handshake (code 1000).
    void close_all_cleanly();
    /// Drops every open connection without a closing handshake.
    void drop_all();
    /// Sends `text` as one text message on every open connection.
    void send_text_to_all(const std::string& text);
    /// Forgets every issued token, so that a stored token is refused with "InvalidToken".
    void forget_tokens();

    // ---- inspection -----------------------------------------------------------------------

    /// The latest requests received (at most `HostOptions::kept_requests`), in order of arrival.
    const std::deque<ReceivedRequest>& received() const;
    /// The methods of `received()`, in order.
    std::vector<std::string> received_methods() const;
    /// How many connections are open now.
    std::size_t open_connections() const;
    /// Tokens issued by RegisterPlugin, in order (forgotten ones included).
    const std::vector<std::string>& issued_tokens() const;
    /// Whether the simulated user has enabled the plugins.
    bool enabled() const;
    /// The live parameter definitions inserted, by id.
    const std::map<std::string, boost::json::object>& live_parameters() const;
    /// The latest value set for each live parameter id.
    const std::map<std::string, boost::json::value>& live_parameter_values() const;
    /// Every StartMotion carried out, in order.
    const std::vector<StartedMotion>& started_motions() const;
    /// The plugin path of the last RegisterPluginPath.
    const std::optional<std::string>& plugin_path() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

/// A SimulatedHost on a thread of its own. `call` runs a function on that thread with the
/// host and returns its result (or rethrows its exception), so a test thread can script and
/// inspect it safely. Never `call` from the host's own thread. The function's result is
/// returned by value: copy what you read (`received()`, ...) rather than refer to it.
class SimulatedHostThread {
public:
    /// Throws what the SimulatedHost constructor throws.
    explicit SimulatedHostThread(HostOptions options = {});
    ~SimulatedHostThread();
    SimulatedHostThread(const SimulatedHostThread&) = delete;
    SimulatedHostThread& operator=(const SimulatedHostThread&) = delete;

    /// The port the host listens on.
    std::uint16_t port() const { return port_; }

    /// Runs `function(host)` on the host's thread and returns its result by value, or
    /// rethrows what it threw.
    template <typename Function>
    auto call(Function function) -> decltype(function(std::declval<SimulatedHost&>()));

private:
    void run_on_host(std::function<void(SimulatedHost&)> task);
    void run_on_host_thread(const std::function<void()>& task);

    struct Runner;
    std::unique_ptr<Runner> runner_;
    std::uint16_t port_ = 0;
};

template <typename Function>
auto SimulatedHostThread::call(Function function) -> decltype(function(std::declval<SimulatedHost&>())) {
    using Result = decltype(function(std::declval<SimulatedHost&>()));
    if constexpr (std::is_void_v<Result>) {
        run_on_host([&](SimulatedHost& host) { function(host); });
    } else {
        std::optional<Result> result;
        run_on_host([&](SimulatedHost& host) { result.emplace(function(host)); });
        return std::move(*result);
    }
}

}  // namespace simhost
