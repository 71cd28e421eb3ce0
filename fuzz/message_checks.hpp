#pragma once
// Checks on messages for the inbound target, written apart from the library.

#include <boost/json/object.hpp>

#include <cstddef>
#include <string_view>

namespace fuzz {

/// The deepest nesting of arrays and objects in JSON text, strings skipped.
std::size_t nesting_of(std::string_view json_text);

/// The same members in the same order, values alike kind for kind, NaN alike NaN: Boost.JSON
/// reads some numbers as NaN (0e400), and a message must still be recognised as itself.
bool same_object(const boost::json::object& x, const boost::json::object& y);

}  // namespace fuzz
