// Operations of OmbrixRequest on a model's own parameters.

#include "ombrixapi/ombrix_request.hpp"
#include "exchange.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using namespace detail;

namespace {

// "MorvelParameterValues" is the one result with a default: an empty list.
value field_or_empty_list(object data, std::string_view field) {
    auto* found = data.if_contains(field);
    return found ? std::move(*found) : value(array{});
}

}  // namespace

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_morvel_parameters(std::string model_id) {
    return reply_field(channel_, debug_,
                       build_request("GetMorvelParameters", single_member("ModelId", std::move(model_id))),
                       "MorvelParameters");
}

OmbrixRequest::awaitable<void> OmbrixRequest::set_morvel_parameter_values(
    std::string model_id, std::vector<MorvelParameterValue> parameter_values) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    data.emplace("MorvelParameterValues", record_array(parameter_values));
    return no_result(channel_, debug_, build_request("SetMorvelParameterValues", std::move(data)));
}

OmbrixRequest::awaitable<void> OmbrixRequest::set_morvel_parameter_value(std::string model_id, std::string parameter_id,
                                                                         Number value) {
    std::vector<MorvelParameterValue> values;
    values.push_back({std::move(parameter_id), value});
    return set_morvel_parameter_values(std::move(model_id), std::move(values));
}

OmbrixRequest::awaitable<value> OmbrixRequest::get_morvel_parameter_values(std::string model_id,
                                                                           std::vector<std::string> parameter_ids) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    if (!parameter_ids.empty()) data.emplace("MorvelParameterIds", text_array(parameter_ids));
    return read_reply<value>(channel_, debug_, build_request("GetMorvelParameterValues", std::move(data)),
                             &field_or_empty_list, "MorvelParameterValues");
}

OmbrixRequest::awaitable<object> OmbrixRequest::reset_morvel_parameter_values(std::string model_id) {
    return whole_data(channel_, debug_,
                      build_request("ResetMorvelParameterValues", single_member("ModelId", std::move(model_id))));
}

}  // namespace ombrixapi
