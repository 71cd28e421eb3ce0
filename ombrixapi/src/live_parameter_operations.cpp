// Live parameter operations of OmbrixRequest: the parameters a plugin creates and drives.

#include "ombrixapi/ombrix_request.hpp"
#include "json_append.hpp"
#include "request_data.hpp"
#include "request_message.hpp"

namespace ombrixapi {

using boost::json::object;
using boost::json::value;
using namespace detail;

OmbrixRequest::awaitable<object> OmbrixRequest::insert_live_parameters(std::vector<LiveParameter> live_parameters) {
    co_return co_await send_request("InsertLiveParameters", single_member("LiveParameters", record_array(live_parameters)));
}

// A plugin that follows a device sends this at every frame, so it is written straight to
// text; the same request as a JSON tree is built only for a debug line or an error reply.
OmbrixRequest::awaitable<object> OmbrixRequest::set_live_parameter_values(
    std::vector<LiveParameterValue> live_parameter_values, std::optional<std::string> model_id) {
    std::string text = request_text_head("SetLiveParameterValues");
    text += R"({"LiveParameterValues": [)";
    for (std::size_t i = 0; i < live_parameter_values.size(); ++i) {
        text += i == 0 ? R"({"Id": )" : R"(, {"Id": )";
        append_json_string(text, live_parameter_values[i].id);
        text += R"(, "Value": )";
        append_json_number(text, live_parameter_values[i].value);
        text += '}';
    }
    text += R"(], "ModelId": )";
    if (model_id) {
        append_json_string(text, *model_id);
    } else {
        text += "null";
    }
    text += "}}";

    const std::function<object()> request = [&] {
        object data;
        data.reserve(2);
        data.emplace("LiveParameterValues", record_array(live_parameter_values));
        data.emplace("ModelId", text_or_null(model_id));
        return request_message("SetLiveParameterValues", std::move(data));
    };
    co_return co_await send_request_text(std::move(text), request);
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
