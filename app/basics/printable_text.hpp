#pragma once
// Text from the host made safe for a log line: a name or message may hold a NUL, a line
// end or a terminal escape, which written raw would cut, split or rewrite the line.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorivaver {

/// `text` with every control character (U+0000 to U+001F, U+007F to U+009F) written as its
/// JSON escape (\n, \t, ... or \u001b); everything else, backslashes included, unchanged.
std::string printable(std::string_view text);

/// The most bytes of one host text that a log line carries.
inline constexpr std::size_t LOGGED_TEXT_LIMIT = 4096;

/// A host text for a log line: `printable`, and cut after LOGGED_TEXT_LIMIT bytes with
/// " (N more bytes)" (see cut_to_bytes).
std::string printable_in_log(std::string_view text);

}  // namespace vorivaver
