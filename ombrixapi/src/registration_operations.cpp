// Registration operations of OmbrixRequest: registering, establishing a connection with
// the token, its status, the executable path and the host's delay aid.

#include "ombrixapi/ombrix_request.hpp"
#include "exchange.hpp"
#include "ombrixapi/utils.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::object;
using boost::json::value;
using namespace detail;

namespace {

std::optional<std::string> token_of(object data, std::string_view field) {
    const auto* token = data.if_contains(field);
    if (!token || !token->is_string()) return std::nullopt;
    return std::string(token->get_string());
}

bool flag_of(object data, std::string_view field) { return field_is_true(data, field); }

ConnectionStatus status_of(object data, std::string_view) {
    return {field_is_true(data, "Established"), field_is_true(data, "Enabled")};
}

}  // namespace

OmbrixRequest::awaitable<std::optional<std::string>> OmbrixRequest::register_plugin(
    std::string name, std::optional<std::string> developer, std::optional<std::string> version,
    std::optional<std::string> icon) {
    value icon_value = nullptr;
    if (icon && !icon->empty()) {
        if (auto base64 = image_to_base64(*icon)) icon_value = std::move(*base64);
    } else if (icon) {
        icon_value = "";
    }
    object data;
    data.emplace("Name", std::move(name));
    data.emplace("Developer", text_or_null(developer));
    data.emplace("Version", text_or_null(version));
    data.emplace("Icon", std::move(icon_value));
    return read_reply<std::optional<std::string>>(channel_, debug_, build_request("RegisterPlugin", std::move(data)),
                                                  &token_of, "Token");
}

OmbrixRequest::awaitable<bool> OmbrixRequest::establish_connection(std::string name, std::string token,
                                                                   std::optional<std::string> version) {
    object data;
    data.emplace("Name", std::move(name));
    data.emplace("Token", std::move(token));
    if (version && !version->empty()) data.emplace("Version", std::move(*version));
    return read_reply<bool>(channel_, debug_, build_request("EstablishConnection", std::move(data)), &flag_of, "Enabled");
}

OmbrixRequest::awaitable<void> OmbrixRequest::register_plugin_path(std::string plugin_path) {
    return no_result(channel_, debug_, build_request("RegisterPluginPath", single_member("PluginPath", std::move(plugin_path))));
}

OmbrixRequest::awaitable<void> OmbrixRequest::delay_test(std::int64_t delay) {
    return no_result(channel_, debug_, build_request("DelayTest", single_member("Delay", delay)));
}

OmbrixRequest::awaitable<ConnectionStatus> OmbrixRequest::get_connection_status() {
    return read_reply<ConnectionStatus>(channel_, debug_, build_request("GetConnectionStatus", {}), &status_of);
}

}  // namespace ombrixapi
