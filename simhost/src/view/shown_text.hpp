#pragma once
// How the live view shows texts and values that plugins chose freely: bounded, whatever
// was sent. A text keeps at most `LONGEST_SHOWN_TEXT` characters (code points), a longer
// one is cut short with "…"; a list or an object shows as its wire text, cut the same
// way, and showing it costs no more than what is shown.

#include <boost/json/string.hpp>
#include <boost/json/value.hpp>

#include <cstddef>
#include <string_view>

namespace simhost::detail {

/// In characters (code points).
inline constexpr std::size_t LONGEST_SHOWN_TEXT = 256;

/// Where UTF-8 `text` holds more than `LONGEST_SHOWN_TEXT` characters: the byte at which
/// the first character too many starts; npos when it is short enough.
std::size_t cut_at(std::string_view text);

/// `text`, cut short with "…" when it is too long.
boost::json::string shortened(std::string_view text);

/// What the view shows of `sent`: a text shortened, a list or an object as its wire text
/// shortened, anything else as it is.
boost::json::value shown(const boost::json::value& sent);

}  // namespace simhost::detail
