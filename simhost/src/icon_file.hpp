#pragma once
// Reading a model's icon file for RegisterModel. A request names the file, so the host
// reads only what is plainly an image: a regular file, not too large, that starts as a PNG
// or a JPEG does. Anything else (a key file, a device, a pipe) is never sent back.

#include <cstddef>
#include <optional>
#include <string>

namespace simhost::detail {

/// Images larger than this are refused.
inline constexpr std::size_t MAX_ICON_BYTES = 4 << 20;

/// The file's contents as Base64 text, or why it was not read ("is not a regular file", ...).
struct IconFile {
    std::optional<std::string> base64;
    std::string refusal;  ///< empty when read
};

/// Reads the image at `utf8_path` (UTF-8 on every platform) without blocking on a pipe or
/// a device.
IconFile read_icon_file(const std::string& utf8_path);

}  // namespace simhost::detail
