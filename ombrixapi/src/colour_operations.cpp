// Colour operations of OmbrixRequest: whole models, chosen parts or chosen drawables.

#include "ombrixapi/ombrix_request.hpp"
#include "exchange.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::object;
using namespace detail;

namespace {

object color_data(std::string model_id, std::string_view ids_key, const std::vector<std::string>* ids,
                  Color multiply_color, Color screen_color) {
    object data;
    data.reserve(4);
    data.emplace("ModelId", std::move(model_id));
    if (ids) data.emplace(ids_key, text_array(*ids));
    data.emplace("MultiplyColor", std::move(multiply_color).json());
    data.emplace("ScreenColor", std::move(screen_color).json());
    return data;
}

}  // namespace

OmbrixRequest::awaitable<object> OmbrixRequest::set_drawables_color(std::string model_id,
                                                                    std::vector<std::string> drawable_ids,
                                                                    Color multiply_color, Color screen_color) {
    return whole_data(channel_, debug_,
                      build_request("SetDrawablesColor", color_data(std::move(model_id), "DrawableIds", &drawable_ids,
                                                                    std::move(multiply_color), std::move(screen_color))));
}

OmbrixRequest::awaitable<object> OmbrixRequest::set_parts_color(std::string model_id, std::vector<std::string> part_ids,
                                                                Color multiply_color, Color screen_color) {
    return whole_data(channel_, debug_,
                      build_request("SetPartsColor", color_data(std::move(model_id), "PartIds", &part_ids,
                                                                std::move(multiply_color), std::move(screen_color))));
}

OmbrixRequest::awaitable<object> OmbrixRequest::set_model_color(std::string model_id, Color multiply_color,
                                                                Color screen_color) {
    return whole_data(channel_, debug_,
                      build_request("SetModelColor", color_data(std::move(model_id), {}, nullptr,
                                                                std::move(multiply_color), std::move(screen_color))));
}

}  // namespace ombrixapi
