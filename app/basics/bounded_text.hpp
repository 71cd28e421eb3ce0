#pragma once
// Text from the host cut to a size: a host may send an error or an event of megabytes,
// which drawn or logged whole would freeze the window and push the log's history out.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorivaver {

/// `text` when it has at most `limit` characters (UTF-8), otherwise its first `limit - 1`
/// characters followed by "…".
std::string shortened(std::string_view text, std::size_t limit);

/// The longest beginning of `text` of whole characters within `limit` bytes.
std::string_view whole_characters(std::string_view text, std::size_t limit);

/// `text` when it has at most `limit` bytes, otherwise `whole_characters(text, limit)`
/// followed by " (N more bytes)", N counting what was left out.
std::string cut_to_bytes(std::string_view text, std::size_t limit);

}  // namespace vorivaver
