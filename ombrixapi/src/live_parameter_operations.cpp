// Live parameter operations of OmbrixRequest: the parameters a plugin creates and drives.

#include "ombrixapi/ombrix_request.hpp"
#include "exchange.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::object;
using boost::json::value;
using namespace detail;

OmbrixRequest::awaitable<object> OmbrixRequest::insert_live_parameters(std::vector<LiveParameter> live_parameters) {
    return whole_data(channel_, debug_,
                      build_request("InsertLiveParameters", single_member("LiveParameters", record_array(live_parameters))));
}

OmbrixRequest::awaitable<object> OmbrixRequest::insert_live_parameter(std::string id, Number min, Number max, Number base,
                                                                      std::string group) {
    std::vector<LiveParameter> definitions;
    definitions.push_back({.id = std::move(id), .group = std::move(group), .base = base, .max = max, .min = min});
    return insert_live_parameters(std::move(definitions));
}

// A plugin that follows a device sends this at every frame, so it is written straight to
// text, into the buffer of the one before, and its reply read where it arrives; the same
// request as a JSON tree is built only for a debug line or an error reply.
OmbrixRequest::awaitable<object> OmbrixRequest::set_live_parameter_values(
    std::vector<LiveParameterValue> live_parameter_values, std::optional<std::string> model_id) {
    LiveValuesRequest request{std::move(live_parameter_values), std::move(model_id)};
    std::string text = channel_->reusable_text();
    append_request_text(text, request);
    if (debug_) return exchange<object>(channel_, true, std::move(text), std::move(request), &whole_reply, {});
    return channel_->exchange_live_values(std::move(text), std::move(request));
}

OmbrixRequest::awaitable<object> OmbrixRequest::set_live_parameter_value(std::string id, Number value,
                                                                         std::optional<std::string> model_id) {
    std::vector<LiveParameterValue> values;
    values.push_back({std::move(id), value});
    return set_live_parameter_values(std::move(values), std::move(model_id));
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_live_parameter_values(
    std::string model_id, std::optional<std::vector<std::string>> live_parameter_ids) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    data.emplace("LiveParameterIds", live_parameter_ids ? value(text_array(*live_parameter_ids)) : value(nullptr));
    return reply_field(channel_, debug_, build_request("GetLiveParameterValues", std::move(data)), "LiveParameterValues");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_live_parameters() {
    return reply_field(channel_, debug_, build_request("GetLiveParameters", {}), "LiveParameters");
}

}  // namespace ombrixapi
