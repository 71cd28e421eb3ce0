#pragma once
// Small helpers for plugins.

#include <optional>
#include <string>

namespace ombrixapi {

/// The Base64 text (RFC 4648: "+" and "/", "=" padding, no line breaks) of the whole file
/// at `image_path`, for the icon of a registration. Any file is accepted; an empty file
/// gives "". When the file does not exist, logs "File '{image_path}' not found."; on any
/// other failure (no permission, a directory, a read error) logs "An error occurred:
/// {error}". Both give no value.
std::optional<std::string> image_to_base64(const std::string& image_path);

}  // namespace ombrixapi
