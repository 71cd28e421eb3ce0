#pragma once
// Reading one text message from the host: parsing it as JSON and sorting it into a reply,
// an event or a message of unknown type. Kept apart from the socket so that it can be
// exercised with any text.

#include "ombrixapi/json_text.hpp"

#include <boost/json/object.hpp>

#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace ombrixapi::detail {

/// A message that cannot be read: not JSON, not a JSON object, or nested too deeply.
/// Its text says which, in a form fit for the reader's log line (at most
/// LOGGED_TEXT_LIMIT bytes of the message).
class UnreadableMessage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct InboundMessage {
    enum class Kind {
        reply,    ///< "Type" "Response" or "Error"
        event,    ///< "Type" "Event"
        unknown,  ///< any other "Type", or none
    };
    Kind kind;
    boost::json::object object;
};

/// Parses and sorts one message. Throws UnreadableMessage.
InboundMessage read_message(std::string_view text);

/// Whether `text` is a message that read_message would sort as a reply, its "Type"
/// "Response", with a "Data" that is empty, null or missing: what a request that sets
/// values gets, told without building its JSON tree. False for anything else, however it
/// would be read (an error, an event, or text that is no message at all).
bool is_plain_response(std::string_view text);

}  // namespace ombrixapi::detail
