#pragma once
// UTF-8 decoding for the JSON writer and the public `is_valid_utf8` (utils.hpp).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ombrixapi::detail {

/// Decodes the UTF-8 sequence that starts at `text[offset]`. Returns its length in bytes
/// and sets `code_point`, or returns 0 when the bytes there are not a valid shortest-form
/// encoding of a Unicode scalar value (overlong forms, surrogates, truncation included).
std::size_t decode_utf8(std::string_view text, std::size_t offset, std::uint32_t& code_point);


}  // namespace ombrixapi::detail
