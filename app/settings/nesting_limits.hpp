#pragma once
// The TOML parser recurses into dotted keys and nested values and would run out of stack on
// a text of a few tens of thousands of parts (a 40 KB file under Wine's 2 MB stack). A text
// is scanned for both before it is parsed: no settings file needs more than a few of either.

#include "settings/settings_parser.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace vorivaver {

/// The most parts of one key: of a table's header ([a.b.c]) or of a dotted key (a.b.c = 1).
inline constexpr std::size_t MAX_KEY_PARTS = 32;
/// The most lists, inline tables and table headers one value may stand in.
inline constexpr std::size_t MAX_NESTING = 32;

/// Where `text` first has a key of more than MAX_KEY_PARTS parts or nests more than
/// MAX_NESTING deep, outside strings and comments; nothing when it does neither. A text
/// that is not TOML may be refused here for what the parser would refuse later anyway.
std::optional<SettingsSyntaxError> find_excess_nesting(std::string_view text);

}  // namespace vorivaver
