#pragma once
// Plugins registering with the host: the tokens it issues, which connections established
// with one, whether the user has enabled the plugins, and the executable path a plugin
// records. Pure logic: requests in, reply Data out; refusals are thrown as `Refusal`.

#include "simhost/host_options.hpp"

#include <boost/json/object.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simhost::detail {

class Registration {
public:
    struct Hooks {
        /// The enabled state changed; established connections must hear of it.
        std::function<void(bool enabled)> enabled_changed;
        /// `EnableMode::after_delay`: the first EstablishConnection happened; enable later.
        std::function<void()> start_enable_delay;
        std::function<void(std::string_view line)> log;
    };

    Registration(EnableMode mode, Hooks hooks);

    /// RegisterPlugin: {"Token": a new token}.
    boost::json::object register_plugin(const boost::json::object& data);
    /// EstablishConnection: {"Enabled": ...}; "InvalidToken" for a token not issued under
    /// that "Name" (or forgotten).
    boost::json::object establish_connection(int connection, const boost::json::object& data);
    /// GetConnectionStatus: {"Established": ..., "Enabled": ...} for that connection.
    boost::json::object connection_status(int connection) const;
    /// RegisterPluginPath: records an absolute path; "InvalidPluginPathError" otherwise.
    boost::json::object register_plugin_path(const boost::json::object& data);
    /// The connection ended; it is no longer established.
    void connection_closed(int connection);

    /// The user enables or disables every plugin; reports a change through the hook.
    void set_enabled(bool enabled);
    bool enabled() const { return enabled_; }
    /// The connections on which a plugin established, in connection order.
    std::vector<int> established_connections() const;
    void forget_tokens();
    const std::vector<std::string>& issued_tokens() const { return issued_tokens_; }
    const std::optional<std::string>& plugin_path() const { return plugin_path_; }

private:
    EnableMode mode_;
    Hooks hooks_;
    std::vector<std::string> issued_tokens_;
    std::map<std::string, std::string> plugin_of_token_;  // valid tokens only
    std::map<int, std::string> established_;              // connection -> plugin name
    bool enabled_ = false;
    bool enable_delay_started_ = false;
    std::optional<std::string> plugin_path_;
};

}  // namespace simhost::detail
