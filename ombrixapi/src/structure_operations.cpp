// Structure operations of OmbrixRequest: how a model is built from parts and drawables.

#include "ombrixapi/ombrix_request.hpp"
#include "exchange.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/printable_text.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::object;
using namespace detail;

namespace {

std::vector<std::string> drawable_ids(object data, std::string_view) {
    const auto* drawables = data.if_contains("Drawables");
    if (!drawables || !drawables->is_array()) {
        throw ReplyFormatError("GetDrawables reply has no \"Drawables\" list: " +
                               cut_to_bytes(to_json_text(data), LOGGED_TEXT_LIMIT));
    }
    std::vector<std::string> ids;
    ids.reserve(drawables->get_array().size());
    for (const auto& entry : drawables->get_array()) {
        const auto* id = entry.is_object() ? entry.get_object().if_contains("Id") : nullptr;
        if (!id || !id->is_string()) {
            throw ReplyFormatError("GetDrawables entry has no text \"Id\": " +
                                   cut_to_bytes(to_json_text(entry), LOGGED_TEXT_LIMIT));
        }
        ids.emplace_back(id->get_string());
    }
    return ids;
}

}  // namespace

OmbrixRequest::awaitable<std::vector<std::string>> OmbrixRequest::get_drawables(std::string model_id) {
    return read_reply<std::vector<std::string>>(
        channel_, debug_, build_request("GetDrawables", single_member("ModelId", std::move(model_id))), &drawable_ids);
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_parts(std::string model_id) {
    return reply_field(channel_, debug_, build_request("GetParts", single_member("ModelId", std::move(model_id))), "Parts");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_parts_tree(std::string model_id) {
    return reply_field(channel_, debug_, build_request("GetPartsTree", single_member("ModelId", std::move(model_id))),
                       "Children");
}

}  // namespace ombrixapi
