#include "request_fields.hpp"

#include "messages.hpp"

namespace simhost::detail {

using boost::json::array;
using boost::json::object;
using boost::json::value;

namespace {

const value null_value;

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

}  // namespace

const value& field(const object& data, std::string_view key) {
    const auto* found = data.if_contains(key);
    return found ? *found : null_value;
}

bool is_number(const value& value) { return value.is_int64() || value.is_uint64() || value.is_double(); }

double number_of(const value& value) { return value.to_number<double>(); }

std::string text_field(const object& data, std::string_view key) {
    const auto& found = field(data, key);
    if (!found.is_string()) throw invalid_data(quoted(key) + " must be a text");
    return std::string(found.get_string());
}

std::optional<std::string> optional_text(const object& data, std::string_view key) {
    if (field(data, key).is_null()) return std::nullopt;
    return text_field(data, key);
}

double number_field(const object& data, std::string_view key) {
    const auto& found = field(data, key);
    if (!is_number(found)) throw invalid_data(quoted(key) + " must be a number");
    return number_of(found);
}

std::optional<double> optional_number(const object& data, std::string_view key) {
    if (field(data, key).is_null()) return std::nullopt;
    return number_field(data, key);
}

bool flag_field(const object& data, std::string_view key) {
    const auto& found = field(data, key);
    if (found.is_null()) return false;
    if (!found.is_bool()) throw invalid_data(quoted(key) + " must be true or false");
    return found.get_bool();
}

const array& array_field(const object& data, std::string_view key) {
    const auto& found = field(data, key);
    if (!found.is_array()) throw invalid_data(quoted(key) + " must be a list");
    return found.get_array();
}

std::vector<std::string> text_list(const object& data, std::string_view key) {
    std::vector<std::string> texts;
    for (const auto& element : array_field(data, key)) {
        if (!element.is_string()) throw invalid_data(quoted(key) + " must be a list of texts");
        texts.emplace_back(element.get_string());
    }
    return texts;
}

std::optional<std::vector<std::string>> optional_text_list(const object& data, std::string_view key) {
    if (field(data, key).is_null()) return std::nullopt;
    return text_list(data, key);
}

const object& object_element(const value& element, std::string_view where) {
    if (!element.is_object()) throw invalid_data("every element of " + quoted(where) + " must be an object");
    return element.get_object();
}

}  // namespace simhost::detail
