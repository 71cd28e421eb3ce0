#pragma once
// Appending wire JSON text to a string the caller already holds, for the library's own
// messages (an error's detail) that embed a value.

#include <boost/json/value.hpp>

#include <string>

namespace ombrixapi::detail {

/// Appends the wire text of `value` (the rules of json_text.hpp) to `out`.
void append_json_text(std::string& out, const boost::json::value& value);

}  // namespace ombrixapi::detail
