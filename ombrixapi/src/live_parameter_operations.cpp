// Live parameter operations of OmbrixRequest: the parameters a plugin creates and drives.

#include "ombrixapi/ombrix_request.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::object;
using boost::json::value;
using namespace detail;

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
