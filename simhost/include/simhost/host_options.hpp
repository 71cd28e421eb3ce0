#pragma once
/// \file
/// HostOptions: how a simulated host listens, enables plugins, logs, which scene it serves
/// and whether it shows its live view.

#include "ombrixapi/config.hpp"

#include <boost/json/value.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace simhost
