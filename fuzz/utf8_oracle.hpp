#pragma once
// UTF-8 as the Unicode standard's table of well-formed byte sequences has it, written apart
// from the library's decoder so that the fuzz targets never check the library against itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

/// The length of the well-formed sequence that starts at `text[at]`, or 0 when none does.
std::size_t well_formed_length(std::string_view text, std::size_t at);

bool is_well_formed(std::string_view text);

/// `text` with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string with_replacements(std::string_view text);

/// Appends the UTF-8 encoding of a Unicode scalar value.
void append_utf8(std::string& out, std::uint32_t code_point);

}  // namespace fuzz
