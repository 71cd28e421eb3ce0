#include "registration.hpp"

#include "messages.hpp"
#include "request_fields.hpp"

#include <filesystem>
#include <random>

namespace simhost::detail {

using boost::json::object;

namespace {

// 128 bits from the system's random source, as 32 lower-case hex digits.
std::string new_token() {
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device source;
    std::string token;
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = source();
        for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) token.push_back(digits[bits & 0xF]);
    }
    return token;
}

}  // namespace

Registration::Registration(EnableMode mode, Hooks hooks) : mode_(mode), hooks_(std::move(hooks)) {}

object Registration::register_plugin(const object& data) {
    const std::string name = text_field(data, "Name");
    if (name.empty()) throw invalid_data("\"Name\" must not be empty");
    std::string token = new_token();
    issued_tokens_.push_back(token);
    plugin_of_token_[token] = name;
    hooks_.log("plugin \"" + name + "\" registered");
    if (mode_ == EnableMode::immediately) set_enabled(true);
    return single_member("Token", boost::json::value(token));
}

object Registration::establish_connection(int connection, const object& data) {
    const auto& name = field(data, "Name");
    const auto& token = field(data, "Token");
    const auto known = token.is_string() ? plugin_of_token_.find(std::string(token.get_string())) : plugin_of_token_.end();
    if (known == plugin_of_token_.end() || !name.is_string() || name.get_string() != known->second) {
        hooks_.log("refused a token on connection " + std::to_string(connection));
        throw Refusal("InvalidToken", "the token was not issued to this plugin by this host");
    }
    established_[connection] = known->second;
    hooks_.log("plugin \"" + known->second + "\" established on connection " + std::to_string(connection) +
               (enabled_ ? " (enabled)" : " (not enabled)"));
    if (mode_ == EnableMode::after_delay && !enable_delay_started_) {
        enable_delay_started_ = true;
        hooks_.start_enable_delay();
    }
    return single_member("Enabled", enabled_);
}

object Registration::connection_status(int connection) const {
    const bool established = established_.contains(connection);
    object reply;
    reply.emplace("Established", established);
    reply.emplace("Enabled", established && enabled_);
    return reply;
}

object Registration::register_plugin_path(const object& data) {
    const auto& path = field(data, "PluginPath");
    if (!path.is_string() || path.get_string().empty() ||
        !std::filesystem::path(std::string(path.get_string())).is_absolute()) {
        throw Refusal("InvalidPluginPathError", "\"PluginPath\" must be an absolute path",
                      single_member("PluginPath", path));
    }
    plugin_path_ = std::string(path.get_string());
    hooks_.log("plugin path recorded: " + *plugin_path_);
    return {};
}

void Registration::connection_closed(int connection) { established_.erase(connection); }

void Registration::set_enabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    hooks_.log(enabled ? "plugins enabled" : "plugins disabled");
    hooks_.enabled_changed(enabled);
}

std::vector<int> Registration::established_connections() const {
    std::vector<int> connections;
    for (const auto& [connection, name] : established_) connections.push_back(connection);
    return connections;
}

void Registration::forget_tokens() { plugin_of_token_.clear(); }

}  // namespace simhost::detail
