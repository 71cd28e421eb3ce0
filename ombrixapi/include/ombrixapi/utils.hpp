#pragma once
/// \file
/// Small helpers for plugins.

#include "ombrixapi/config.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace ombrixapi {

/// The Base64 text (RFC 4648: "+" and "/", "=" padding, no line breaks) of the whole file
/// at `image_path`, for the icon of a registration. Any file is accepted; an empty file
/// gives "". When the file does not exist, logs "File '{image_path}' not found."; on any
/// other failure (no permission, a directory, a read error) logs "An error occurred:
/// {error}". Both give no value.
std::optional<std::string> image_to_base64(const std::string& image_path);

/// Whether the whole of `text` is valid UTF-8 (shortest forms of Unicode scalar values
/// only), as every text sent to the host must be. Useful for text a plugin reads from a
/// file, such as a stored token.
bool is_valid_utf8(std::string_view text);

/// `text` made fit for one log line: every control character (U+0000 to U+001F, U+007F to
/// U+009F) written as its JSON escape (`\n`, `\t`, ... or `\u001b`); everything else,
/// backslashes included, unchanged. Text from the other side of the connection may hold a
/// NUL, a line end or a terminal escape, which written raw would cut, split or rewrite the
/// line.
std::string printable_text(std::string_view text);

}  // namespace ombrixapi
