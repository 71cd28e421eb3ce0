#include "inbound_message.hpp"

#include "ombrixapi/json_text.hpp"
#include "ombrixapi/printable_text.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/parse_options.hpp>

#include <string>

namespace ombrixapi::detail {

InboundMessage read_message(std::string_view text) {
    boost::json::parse_options options;
    options.max_depth = MAX_MESSAGE_NESTING;
    boost::system::error_code error;
    boost::json::value message = boost::json::parse(text, error, {}, options);
    if (error == boost::json::error::too_deep) {
        throw UnreadableMessage("message is nested deeper than " + std::to_string(MAX_MESSAGE_NESTING) + " levels");
    }
    if (error) throw UnreadableMessage("message is not JSON (" + error.message() + ")");
    if (!message.is_object()) throw UnreadableMessage("message is not a JSON object: " + cut_to_bytes(to_json_text(message), LOGGED_TEXT_LIMIT));

    InboundMessage inbound{InboundMessage::Kind::unknown, std::move(message.get_object())};
    const auto* type = inbound.object.if_contains("Type");
    if (type && type->is_string()) {
        const std::string_view kind = type->get_string();
        if (kind == "Response" || kind == "Error") inbound.kind = InboundMessage::Kind::reply;
        if (kind == "Event") inbound.kind = InboundMessage::Kind::event;
    }
    return inbound;
}

}  // namespace ombrixapi::detail
