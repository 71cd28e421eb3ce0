// Registration operations of OmbrixRequest: registering, establishing a connection with
// the token, its status, the executable path and the host's delay aid.

#include "ombrixapi/ombrix_request.hpp"
#include "ombrixapi/utils.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::object;
using boost::json::value;
using namespace detail;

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
    const auto token = co_await request_field("RegisterPlugin", std::move(data), "Token");
    if (!token || !token->is_string()) co_return std::nullopt;
    co_return std::string(token->get_string());
}

OmbrixRequest::awaitable<bool> OmbrixRequest::establish_connection(std::string name, std::string token,
                                                                   std::optional<std::string> version) {
    object data;
    data.emplace("Name", std::move(name));
    data.emplace("Token", std::move(token));
    if (version && !version->empty()) data.emplace("Version", std::move(*version));
    const object reply = co_await send_request("EstablishConnection", std::move(data));
    co_return field_is_true(reply, "Enabled");
}

OmbrixRequest::awaitable<void> OmbrixRequest::register_plugin_path(std::string plugin_path) {
    co_await send_request("RegisterPluginPath", single_member("PluginPath", std::move(plugin_path)));
}

OmbrixRequest::awaitable<void> OmbrixRequest::delay_test(std::int64_t delay) {
    co_await send_request("DelayTest", single_member("Delay", delay));
}

OmbrixRequest::awaitable<ConnectionStatus> OmbrixRequest::get_connection_status() {
    const object reply = co_await send_request("GetConnectionStatus");
    co_return ConnectionStatus{field_is_true(reply, "Established"), field_is_true(reply, "Enabled")};
}

}  // namespace ombrixapi
