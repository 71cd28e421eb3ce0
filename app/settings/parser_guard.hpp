#pragma once
// What the TOML parser must never be given. It recurses into dotted keys and nested values
// and would run out of stack on a text of a few tens of thousands of parts (a 40 KB file
// under Wine's 2 MB stack), and its table of whitespace has no answer for some characters
// beyond ASCII. A text is scanned for both before it is parsed: no settings file needs more
// than a few parts or levels, and TOML has characters beyond ASCII only in strings and
// comments.

#include "settings/settings_parser.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace vorivaver {

/// The most parts of one key: of a table's header ([a.b.c]) or of a dotted key (a.b.c = 1).
inline constexpr std::size_t MAX_KEY_PARTS = 32;
/// The most lists, inline tables and table headers one value may stand in.
inline constexpr std::size_t MAX_NESTING = 32;

/// Where `text` first has, outside strings and comments, a key of more than MAX_KEY_PARTS
/// parts, nesting more than MAX_NESTING deep, a character beyond ASCII or a quote where no
/// string can begin; or a character the parser cannot take where it asks about one (right
/// after a number, after a backslash in a multi-line string). Nothing when it has none of
/// these. Apart from that last (after a line-ending backslash), each is no TOML anyway.
std::optional<SettingsSyntaxError> find_unsafe_text(std::string_view text);

}  // namespace vorivaver
