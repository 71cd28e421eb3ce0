// Expression, colour and structure operations of OmbrixRequest.

#include "ombrixapi/errors.hpp"
#include "ombrixapi/json_text.hpp"
#include "ombrixapi/ombrix_request.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::object;
using boost::json::value;
using namespace detail;

namespace {

object color_data(std::string model_id, std::string_view ids_key, const std::vector<std::string>* ids,
                  value multiply_color, value screen_color) {
    object data;
    data.reserve(4);
    data.emplace("ModelId", std::move(model_id));
    if (ids) data.emplace(ids_key, text_array(*ids));
    data.emplace("MultiplyColor", std::move(multiply_color));
    data.emplace("ScreenColor", std::move(screen_color));
    return data;
}

object expression_data(std::string model_id, std::string expression_path) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    data.emplace("ExpressionPath", std::move(expression_path));
    return data;
}

}  // namespace

OmbrixRequest::awaitable<object> OmbrixRequest::set_drawables_color(std::string model_id,
                                                                    std::vector<std::string> drawable_ids,
                                                                    value multiply_color, value screen_color) {
    co_return co_await send_request("SetDrawablesColor", color_data(std::move(model_id), "DrawableIds", &drawable_ids,
                                                                    std::move(multiply_color), std::move(screen_color)));
}

OmbrixRequest::awaitable<object> OmbrixRequest::set_parts_color(std::string model_id, std::vector<std::string> part_ids,
                                                                value multiply_color, value screen_color) {
    co_return co_await send_request("SetPartsColor", color_data(std::move(model_id), "PartIds", &part_ids,
                                                                std::move(multiply_color), std::move(screen_color)));
}

OmbrixRequest::awaitable<object> OmbrixRequest::set_model_color(std::string model_id, value multiply_color,
                                                                value screen_color) {
    co_return co_await send_request("SetModelColor", color_data(std::move(model_id), {}, nullptr,
                                                                std::move(multiply_color), std::move(screen_color)));
}

OmbrixRequest::awaitable<std::vector<std::string>> OmbrixRequest::get_drawables(std::string model_id) {
    const object data = co_await send_request("GetDrawables", single_member("ModelId", std::move(model_id)));
    const auto* drawables = data.if_contains("Drawables");
    if (!drawables || !drawables->is_array())
        throw ReplyFormatError("GetDrawables reply has no \"Drawables\" list: " + to_json_text(data));
    std::vector<std::string> ids;
    ids.reserve(drawables->get_array().size());
    for (const auto& entry : drawables->get_array()) {
        const auto* id = entry.is_object() ? entry.get_object().if_contains("Id") : nullptr;
        if (!id || !id->is_string())
            throw ReplyFormatError("GetDrawables entry has no text \"Id\": " + to_json_text(entry));
        ids.emplace_back(id->get_string());
    }
    co_return ids;
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_parts(std::string model_id) {
    co_return co_await request_field("GetParts", single_member("ModelId", std::move(model_id)), "Parts");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_parts_tree(std::string model_id) {
    co_return co_await request_field("GetPartsTree", single_member("ModelId", std::move(model_id)), "Children");
}

OmbrixRequest::awaitable<object> OmbrixRequest::start_expression(std::string model_id, std::string expression_path) {
    co_return co_await send_request("StartExpression", expression_data(std::move(model_id), std::move(expression_path)));
}

OmbrixRequest::awaitable<object> OmbrixRequest::stop_expression(std::string model_id, std::string expression_path) {
    co_return co_await send_request("StopExpression", expression_data(std::move(model_id), std::move(expression_path)));
}

OmbrixRequest::awaitable<object> OmbrixRequest::stop_all_expressions(std::string model_id) {
    co_return co_await send_request("StopAllExpressions", single_member("ModelId", std::move(model_id)));
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_expressions(std::string model_id) {
    co_return co_await request_field("GetExpressions", single_member("ModelId", std::move(model_id)), "Expressions");
}

}  // namespace ombrixapi
