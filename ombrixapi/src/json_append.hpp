#pragma once
// Appending wire JSON text to a string the caller already holds: for the library's own
// messages (an error's detail) that embed a value, and for requests written straight to
// text without a JSON tree.

#include "ombrixapi/records.hpp"

#include <boost/json/value.hpp>

#include <string>
#include <string_view>

namespace ombrixapi::detail {

/// Appends the wire text of `value` (the rules of json_text.hpp) to `out`.
void append_json_text(std::string& out, const boost::json::value& value);

/// Appends `text` as a JSON string, by the same rules.
void append_json_string(std::string& out, std::string_view text);

/// Appends `number` as a value of a record is written: an integer as one, a real by the
/// same rules.
void append_json_number(std::string& out, const Number& number);

}  // namespace ombrixapi::detail
