#pragma once
// Reading JSON as the host does, for requests and fixtures alike: nested no deeper than a
// client reads, and with every number finite, so that nothing the host keeps or answers
// can turn into Infinity or NaN on the wire.

#include <boost/json/value.hpp>
#include <boost/system/error_code.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace simhost::detail {

/// Parses `text` with the client's nesting limit; a deeper text is an error.
boost::json::value parse_json(std::string_view text, boost::system::error_code& error);

/// Where in `json` a number is not finite ("Data.Values[2].Value", with `where` naming
/// `json` itself), or nothing when every number is finite.
std::optional<std::string> non_finite_place(const boost::json::value& json, const std::string& where);

}  // namespace simhost::detail
