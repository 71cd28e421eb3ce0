#pragma once
// Text from the host cut to a size for the window: a host may send an error of megabytes,
// which drawn whole would freeze it. (Log lines are cut by ombrixapi/printable_text.hpp.)

#include <cstddef>
#include <string>
#include <string_view>

namespace vorivaver {

/// `text` when it has at most `limit` characters (UTF-8), otherwise its first `limit - 1`
/// characters followed by "…".
std::string shortened(std::string_view text, std::size_t limit);

}  // namespace vorivaver
