// Colour operations of OmbrixRequest: whole models, chosen parts or chosen drawables.

#include "ombrixapi/ombrix_request.hpp"
#include "exchange.hpp"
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

}  // namespace

OmbrixRequest::awaitable<object> OmbrixRequest::set_drawables_color(std::string model_id,
                                                                    std::vector<std::string> drawable_ids,
                                                                    value multiply_color, value screen_color) {
    return whole_data(channel_, debug_,
                      build_request("SetDrawablesColor", color_data(std::move(model_id), "DrawableIds", &drawable_ids,
                                                                    std::move(multiply_color), std::move(screen_color))));
}

OmbrixRequest::awaitable<object> OmbrixRequest::set_parts_color(std::string model_id, std::vector<std::string> part_ids,
                                                                value multiply_color, value screen_color) {
    return whole_data(channel_, debug_,
                      build_request("SetPartsColor", color_data(std::move(model_id), "PartIds", &part_ids,
                                                                std::move(multiply_color), std::move(screen_color))));
}

OmbrixRequest::awaitable<object> OmbrixRequest::set_model_color(std::string model_id, value multiply_color,
                                                                value screen_color) {
    return whole_data(channel_, debug_,
                      build_request("SetModelColor", color_data(std::move(model_id), {}, nullptr,
                                                                std::move(multiply_color), std::move(screen_color))));
}

}  // namespace ombrixapi
