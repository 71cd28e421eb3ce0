#pragma once
/// \file
/// The JSON text that goes on the wire to the host.
///
/// The host expects one exact layout, and the client writes every request in it:
///  - ", " between members and elements, ": " between a key and its value, no other
///    white space and no line break;
///  - keys in the order in which they were inserted into the object, never sorted;
///  - integers in plain decimal; reals in the shortest form that reads back to the same
///    double, always with a fraction or an exponent: 2.0, 0.0, -0.0, 0.0001,
///    3.0517578125e-05, 1000000000000000.0, 1e+16 (exponent form below 0.0001 and from
///    1e+16 on, with a sign and at least two exponent digits); NaN and the infinities as
///    NaN, Infinity and -Infinity;
///  - pure ASCII text: `"` and `\` escaped, `\b` `\f` `\n` `\r` `\t` for those controls, every other
///    character outside U+0020..U+007E as `\uXXXX` with lower-case hex digits (characters
///    above U+FFFF as a surrogate pair); the solidus is not escaped. Bytes that are not
///    valid UTF-8 are written as U+FFFD, one per byte, so the text stays well formed.

#include "ombrixapi/config.hpp"

#include <boost/json/value.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrixapi {

/// How deeply a message the client reads may nest arrays and objects; a deeper one is
/// refused. Far beyond anything a host sends (a model's parts tree is the deepest reply),
/// and shallow enough that the recursive steps that later touch the value (copy, write,
/// destroy) stay well within a thread's stack.
inline constexpr std::size_t MAX_MESSAGE_NESTING = 2048;

/// The wire text of `value`.
std::string to_json_text(const boost::json::value& value);

/// The wire form of one real number, as described above (for example "0.5" or "5e-05").
/// Handy for showing a number as the host receives it.
std::string format_real(double value);

}  // namespace ombrixapi
