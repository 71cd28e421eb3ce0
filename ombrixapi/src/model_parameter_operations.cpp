// Operations of OmbrixRequest on a model's own parameters.

#include "ombrixapi/ombrix_request.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using namespace detail;

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_morvel_parameters(std::string model_id) {
    co_return co_await request_field("GetMorvelParameters", single_member("ModelId", std::move(model_id)), "MorvelParameters");
}

OmbrixRequest::awaitable<void> OmbrixRequest::set_morvel_parameter_values(
    std::string model_id, std::vector<MorvelParameterValue> parameter_values) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    data.emplace("MorvelParameterValues", record_array(parameter_values));
    co_await send_request("SetMorvelParameterValues", std::move(data));
}

OmbrixRequest::awaitable<value> OmbrixRequest::get_morvel_parameter_values(std::string model_id,
                                                                           std::vector<std::string> parameter_ids) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    if (!parameter_ids.empty()) data.emplace("MorvelParameterIds", text_array(parameter_ids));
    auto values = co_await request_field("GetMorvelParameterValues", std::move(data), "MorvelParameterValues");
    co_return values ? std::move(*values) : value(array{});
}

OmbrixRequest::awaitable<object> OmbrixRequest::reset_morvel_parameter_values(std::string model_id) {
    co_return co_await send_request("ResetMorvelParameterValues", single_member("ModelId", std::move(model_id)));
}

}  // namespace ombrixapi
