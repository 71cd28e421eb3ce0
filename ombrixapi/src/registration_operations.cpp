// Registration and live parameter operations of OmbrixRequest.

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

OmbrixRequest::awaitable<object> OmbrixRequest::insert_live_parameters(std::vector<LiveParameter> live_parameters) {
    co_return co_await send_request("InsertLiveParameters", single_member("LiveParameters", record_array(live_parameters)));
}

OmbrixRequest::awaitable<object> OmbrixRequest::set_live_parameter_values(
    std::vector<LiveParameterValue> live_parameter_values, std::optional<std::string> model_id) {
    object data;
    data.reserve(2);
    data.emplace("LiveParameterValues", record_array(live_parameter_values));
    data.emplace("ModelId", text_or_null(model_id));
    co_return co_await send_request("SetLiveParameterValues", std::move(data));
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_live_parameter_values(
    std::string model_id, std::optional<std::vector<std::string>> live_parameter_ids) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    data.emplace("LiveParameterIds", live_parameter_ids ? value(text_array(*live_parameter_ids)) : value(nullptr));
    co_return co_await request_field("GetLiveParameterValues", std::move(data), "LiveParameterValues");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_live_parameters() {
    co_return co_await request_field("GetLiveParameters", {}, "LiveParameters");
}

}  // namespace ombrixapi
