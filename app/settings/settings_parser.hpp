#pragma once
// The text of a settings file as a table of values (file_value.hpp). The only unit that
// includes the TOML parser (it is costly to compile).

#include "settings/file_value.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace vorivaver {

/// Where and why a text is not TOML, or is one the parser cannot safely take.
struct SettingsSyntaxError {
    std::size_t line = 0;    ///< from 1
    std::size_t column = 0;  ///< from 1
    std::string reason;      ///< printable, on one line

    friend bool operator==(const SettingsSyntaxError&, const SettingsSyntaxError&) = default;
};

/// The whole text as its top-level table (Kind::table), or why it is none. Never throws on
/// bad input: a text parser_guard.hpp finds unsafe is refused before parsing.
std::variant<FileValue, SettingsSyntaxError> parse_settings_text(std::string_view text);

}  // namespace vorivaver
