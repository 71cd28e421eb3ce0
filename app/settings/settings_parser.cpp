#include "settings/settings_parser.hpp"

#include "settings/parser_guard.hpp"
#include "ombrixapi/printable_text.hpp"

// toml++ states assumptions about the text it reads that a text can make false (what
// follows a header's '[', what begins a list's value): an assertion in a debug build, and
// an assumption clang's optimiser compiles on. As no-ops, as GCC has them, a false one is
// the parse error that follows it.
#include <toml++/impl/preprocessor.h>
#undef TOML_ASSERT_ASSUME
#define TOML_ASSERT_ASSUME(...) static_cast<void>(0)
#include <toml++/toml.h>

namespace vorivaver {
namespace {

// toml++'s reasons are one line; a stray control character from the file is made visible.
std::string one_line(std::string_view reason) {
    constexpr std::size_t LIMIT = 200;
    std::string line = ombrixapi::printable_text(ombrixapi::whole_characters(reason, LIMIT));
    if (reason.size() > LIMIT) line += "...";
    return line;
}

// Recursive, as deep as find_unsafe_text lets a text be.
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
    if (auto unsafe = find_unsafe_text(text)) return std::move(*unsafe);
    try {
        return value_of(toml::parse(text));
    } catch (const toml::parse_error& error) {
        return SettingsSyntaxError{static_cast<std::size_t>(error.source().begin.line),
                                   static_cast<std::size_t>(error.source().begin.column),
                                   one_line(error.description())};
    }
}

}  // namespace vorivaver
