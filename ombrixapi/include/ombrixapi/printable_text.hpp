#pragma once
/// \file
/// Text from the other side of a connection made fit for a log line: a host's message, a
/// device's name or a user's file may hold a NUL, a line end, a terminal escape or bytes
/// that are not UTF-8, which written raw would cut, split or rewrite the line, and it may
/// be megabytes long. Every line the library logs passes host text through
/// `printable_in_log`, and so does the vORivaver program.

#include "ombrixapi/config.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrixapi {

/// `text` made fit for one line: every control character (U+0000 to U+001F, U+007F to
/// U+009F) written as its JSON escape (`\n`, `\t`, ... or `\u001b`), every byte that is not
/// part of valid UTF-8 as `\xNN` (a lone 0x9B: `\x9b`); everything else, backslashes and
/// Japanese included, unchanged.
std::string printable_text(std::string_view text);

/// The most bytes of one host text that a log line carries.
inline constexpr std::size_t LOGGED_TEXT_LIMIT = 4096;

/// The longest beginning of `text` within `limit` bytes that does not split a UTF-8
/// character (a byte that is not part of one counts as one).
std::string_view whole_characters(std::string_view text, std::size_t limit);

/// `text` when it has at most `limit` bytes; otherwise `whole_characters(text, limit)`
/// followed by " (N more bytes)", N counting what was left out.
std::string cut_to_bytes(std::string_view text, std::size_t limit);

/// A host text for a log line: cut after `LOGGED_TEXT_LIMIT` bytes (`cut_to_bytes`), then
/// made printable (`printable_text`).
std::string printable_in_log(std::string_view text);

}  // namespace ombrixapi
