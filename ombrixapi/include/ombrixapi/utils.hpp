#pragma once
/// \file
/// Small helpers for plugins.

#include "ombrixapi/config.hpp"
// Text for log lines (`printable_text`, `printable_in_log`), once declared here.
#include "ombrixapi/printable_text.hpp"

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

}  // namespace ombrixapi
