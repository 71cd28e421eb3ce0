#include "ombrixapi/views.hpp"

#include "ombrixapi/errors.hpp"
#include "ombrixapi/json_text.hpp"

#include <string_view>

namespace ombrixapi {
namespace {

// The text member `key` of a reply entry; a reply without it is not what the host sends.
std::string text_member(const boost::json::value& entry, std::string_view key, std::string_view what) {
    const auto* object = entry.if_object();
    const auto* member = object ? object->if_contains(key) : nullptr;
    if (!member || !member->is_string()) {
        throw ReplyFormatError(std::string(what) + " entry has no text \"" + std::string(key) +
                               "\": " + to_json_text(entry));
    }
    return std::string(member->get_string());
}

}  // namespace

Model tag_invoke(boost::json::value_to_tag<Model>, const boost::json::value& entry) {
    return {text_member(entry, "ModelId", "model")};
}

Item tag_invoke(boost::json::value_to_tag<Item>, const boost::json::value& entry) {
    return {text_member(entry, "ItemId", "item"), text_member(entry, "ItemType", "item")};
}

Motion tag_invoke(boost::json::value_to_tag<Motion>, const boost::json::value& entry) {
    return {text_member(entry, "Name", "motion"), text_member(entry, "MotionPath", "motion")};
}

void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const LiveParameter& parameter) {
    out = to_json(parameter);
}

void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const ParameterValue& value) {
    out = to_json(value);
}

}  // namespace ombrixapi
