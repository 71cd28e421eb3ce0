#include "ombrixapi/errors.hpp"

#include "json_append.hpp"

namespace ombrixapi {
namespace {

// A detail counts only when it is "truthy": not null, false, zero or an empty container.
bool is_empty_detail(const boost::json::value& data) {
    switch (data.kind()) {
        case boost::json::kind::null: return true;
        case boost::json::kind::bool_: return !data.get_bool();
        case boost::json::kind::int64: return data.get_int64() == 0;
        case boost::json::kind::uint64: return data.get_uint64() == 0;
        case boost::json::kind::double_: return data.get_double() == 0;
        case boost::json::kind::string: return data.get_string().empty();
        case boost::json::kind::array: return data.get_array().empty();
        case boost::json::kind::object: return data.get_object().empty();
    }
    return true;
}

std::string compose_message(std::string_view fallback, std::optional<std::string> message,
                            const boost::json::value& data) {
    std::string text = message ? std::move(*message) : std::string(fallback);
    if (!is_empty_detail(data)) {
        text.append(" : ");
        if (data.is_string()) {
            text.append(data.get_string());
        } else {
            detail::append_json_text(text, data);
        }
    }
    return text;
}

boost::json::value member_or_null(const boost::json::object& object, std::string_view key) {
    const auto* found = object.if_contains(key);
    return found ? *found : boost::json::value(nullptr);
}

boost::json::object request_data(const boost::json::object& request) {
    const auto* data = request.if_contains("Data");
    return data && data->is_object() ? data->get_object() : boost::json::object{};
}

}  // namespace

APIError::APIError(std::optional<std::string> message, const boost::json::value& data)
    : APIError(default_message, std::move(message), data) {}

APIError::APIError(std::string_view fallback, std::optional<std::string> message, const boost::json::value& data)
    : std::runtime_error(compose_message(fallback, std::move(message), data)) {}

ErrorManager::ErrorManager(std::optional<std::string> error_type, boost::json::object request,
                           boost::json::object data)
    : error_type(std::move(error_type)), request(std::move(request)), data(std::move(data)) {
    manage_error();
}

void ErrorManager::manage_error() const {
    const boost::json::object sent = request_data(request);
    const std::string type = error_type.value_or("");
    const auto from_request = [&](std::string_view key) { return member_or_null(sent, key); };
    const auto from_reply = [&](std::string_view key) { return member_or_null(data, key); };

    if (error_type) {
        if (type == "InvalidMethod") throw InvalidMethod({}, member_or_null(request, "Method"));
        if (type == "InvalidToken") throw InvalidToken();
        if (type == "InvalidModelId") throw InvalidModelId({}, from_request("ModelId"));
        if (type == "InvalidPluginPathError") throw InvalidPluginPathError({}, from_request("PluginPath"));
        if (type == "InvalidData") throw InvalidInvalidData();
        if (type == "InvalidModelPath") throw InvalidModelPath({}, from_reply("ModelPath"));
        if (type == "InvalidItemId") throw InvalidItemId({}, from_request("ItemId"));
        if (type == "InvalidExpressionPath") throw InvalidExpressionPath({}, from_request("ExpressionPath"));
        if (type == "InvalidMotionPath") throw InvalidMotionPath({}, from_reply("MotionPath"));
        if (type == "InvalidItemPath") throw InvalidItemPath({}, from_request("ItemPath"));
        if (type == "InvalidSceneId") throw InvalidSceneId({}, from_request("SceneId"));
    }
    throw APIError({}, data);
}

}  // namespace ombrixapi
