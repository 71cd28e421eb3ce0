#pragma once
// A request as the client sends it:
// {"oSPlugin": "1.0.1", "Type": "Request", "Method": method, "Data": data}.

#include <boost/json/object.hpp>

#include <string>
#include <string_view>

namespace ombrixapi::detail {

/// The request as a JSON object, its keys in the order above.
boost::json::object request_message(std::string method, boost::json::object data);

/// Appends the request's wire text up to its Data to `text`: append the Data's text and a
/// closing '}' to have what `to_json_text(request_message(...))` writes.
void append_request_head(std::string& text, std::string_view method);

}  // namespace ombrixapi::detail
