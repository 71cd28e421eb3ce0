// Expression operations of OmbrixRequest.

#include "ombrixapi/ombrix_request.hpp"
#include "exchange.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::object;
using namespace detail;

namespace {

object expression_data(std::string model_id, std::string expression_path) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    data.emplace("ExpressionPath", std::move(expression_path));
    return data;
}

}  // namespace

OmbrixRequest::awaitable<object> OmbrixRequest::start_expression(std::string model_id, std::string expression_path) {
    return whole_data(channel_, debug_,
                      build_request("StartExpression", expression_data(std::move(model_id), std::move(expression_path))));
}

OmbrixRequest::awaitable<object> OmbrixRequest::stop_expression(std::string model_id, std::string expression_path) {
    return whole_data(channel_, debug_,
                      build_request("StopExpression", expression_data(std::move(model_id), std::move(expression_path))));
}

OmbrixRequest::awaitable<object> OmbrixRequest::stop_all_expressions(std::string model_id) {
    return whole_data(channel_, debug_, build_request("StopAllExpressions", single_member("ModelId", std::move(model_id))));
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_expressions(std::string model_id) {
    return reply_field(channel_, debug_, build_request("GetExpressions", single_member("ModelId", std::move(model_id))),
                       "Expressions");
}

}  // namespace ombrixapi
