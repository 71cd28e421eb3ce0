#pragma once
// Reads wire JSON text against the value it was written from, checking every text rule of
// ombrixapi/json_text.hpp on the way: pure printable ASCII, ", " and ": " as the only
// separators and no other white space, escapes in their one allowed form (short ones where
// they exist, lower-case \uXXXX otherwise, surrogate pairs above U+FFFF, no escaped
// solidus), integers in plain decimal, reals that read back to the same double in the
// fixed or exponent form their size calls for. Strings must read back as the value's text
// with each byte that starts no well-formed UTF-8 sequence replaced by U+FFFD.
// Any broken rule prints where and why, then traps, which the fuzzer reports as a crash.

#include <boost/json/value.hpp>

#include <string_view>

namespace fuzz {

/// Checks that `text` is the wire text of `expected`; traps on the first broken rule.
void check_wire_text(std::string_view text, const boost::json::value& expected);

}  // namespace fuzz
