#include "settings/settings_parser.hpp"

#include "bounded_text.hpp"
#include "printable_text.hpp"
#include "settings/nesting_limits.hpp"

#include <toml++/toml.h>

namespace vorivaver {
namespace {

// toml++'s reasons are one line; a stray control character from the file is made visible.
std::string one_line(std::string_view reason) {
    constexpr std::size_t LIMIT = 200;
    std::string line = printable(whole_characters(reason, LIMIT));
    if (reason.size() > LIMIT) line += "...";
    return line;
}

// Recursive, as deep as find_excess_nesting lets a text be.
FileValue value_of(const toml::node& node) {
    FileValue value;
    value.line = static_cast<std::size_t>(node.source().begin.line);
    if (const auto* table = node.as_table()) {
        value.kind = FileValue::Kind::table;
        value.entries.reserve(table->size());
        for (const auto& [key, entry] : *table) value.entries.push_back({std::string(key.str()), value_of(entry)});
    } else if (const auto* list = node.as_array()) {
        value.kind = FileValue::Kind::list;
        value.items.reserve(list->size());
        for (const toml::node& item : *list) value.items.push_back(value_of(item));
    } else if (const auto* text = node.as_string()) {
        value.kind = FileValue::Kind::text;
        value.text = text->get();
    } else if (const auto* integer = node.as_integer()) {
        value.kind = FileValue::Kind::integer;
        value.integer = integer->get();
    } else if (const auto* real = node.as_floating_point()) {
        value.kind = FileValue::Kind::real;
        value.real = real->get();
    } else if (const auto* flag = node.as_boolean()) {
        value.kind = FileValue::Kind::flag;
        value.flag = flag->get();
    } else {
        value.kind = FileValue::Kind::date;
    }
    return value;
}

}  // namespace

std::variant<FileValue, SettingsSyntaxError> parse_settings_text(std::string_view text) {
    if (auto excess = find_excess_nesting(text)) return std::move(*excess);
    try {
        return value_of(toml::parse(text));
    } catch (const toml::parse_error& error) {
        return SettingsSyntaxError{static_cast<std::size_t>(error.source().begin.line),
                                   static_cast<std::size_t>(error.source().begin.column),
                                   one_line(error.description())};
    }
}

}  // namespace vorivaver
