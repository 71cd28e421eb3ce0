#pragma once
/// \file
/// SimulatedHost: a stand-in for Ombrix Stage's plugin endpoint, a real WebSocket server
/// that registers plugins, keeps live parameters and serves a scene of models and items,
/// answering every request in order. Tests script it and read back what it received.
///
/// A SimulatedHost runs on the executor it is given; every member function must be called
/// from that executor's thread. `SimulatedHostThread` runs one on a thread of its own for
/// tests that drive a separate program. The types it takes and gives have headers of their
/// own, which this one includes: simhost/host_options.hpp, simhost/fixture.hpp,
/// simhost/script.hpp and simhost/records.hpp.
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
///    shape of every scene reply are described in the simulated host's page of the API
///    reference (ombrix-stage-sim.md in share/doc/libombrixapi-dev/; simhost/README.md in
///    the source tree).

#include "ombrixapi/config.hpp"
#include "simhost/fixture.hpp"
#include "simhost/host_options.hpp"
#include "simhost/records.hpp"
#include "simhost/script.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace simhost {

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
    /// The simulated user selects the shown model `model_id`, as in the host's own window:
    /// GetCurrentModelId answers it from now on, and the host logs "model {id} selected".
    /// Throws `std::invalid_argument` when no model shown has that id.
    void select_model(const std::string& model_id);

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
    /// The id of the model selected now, as GetCurrentModelId answers it; empty when no
    /// model is shown.
    std::optional<std::string> current_model_id() const;
    /// The ids of the models shown, in the order GetModels lists them.
    std::vector<std::string> model_ids() const;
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
