// Structure operations of OmbrixRequest: how a model is built from parts and drawables.

#include "ombrixapi/ombrix_request.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/json_text.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::object;
using namespace detail;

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

}  // namespace ombrixapi
