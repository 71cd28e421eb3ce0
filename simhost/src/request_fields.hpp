#pragma once
// Reading the fields of a request's Data. Each reader returns the field or throws the
// "InvalidData" refusal that the host answers for a missing or mistyped field.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simhost::detail {

/// The field's value; null when the field is missing.
const boost::json::value& field(const boost::json::object& data, std::string_view key);

/// Whether `value` is a JSON number (integer or real).
bool is_number(const boost::json::value& value);
/// A JSON number as a double; `value` must be a number.
double number_of(const boost::json::value& value);

/// A required text.
std::string text_field(const boost::json::object& data, std::string_view key);
/// A text, or nothing when the field is missing or null.
std::optional<std::string> optional_text(const boost::json::object& data, std::string_view key);
/// A required number.
double number_field(const boost::json::object& data, std::string_view key);
/// A number, or nothing when the field is missing or null.
std::optional<double> optional_number(const boost::json::object& data, std::string_view key);
/// A truth value; false when the field is missing or null.
bool flag_field(const boost::json::object& data, std::string_view key);
/// A required list.
const boost::json::array& array_field(const boost::json::object& data, std::string_view key);
/// A required list of texts.
std::vector<std::string> text_list(const boost::json::object& data, std::string_view key);
/// A list of texts, or nothing when the field is missing or null.
std::optional<std::vector<std::string>> optional_text_list(const boost::json::object& data, std::string_view key);
/// An element of a list that must be an object; `where` names it in the refusal.
const boost::json::object& object_element(const boost::json::value& element, std::string_view where);

}  // namespace simhost::detail
