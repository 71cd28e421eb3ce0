#include "json_reading.hpp"

#include "ombrixapi/json_text.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/parse_options.hpp>

#include <cmath>

namespace simhost::detail {

boost::json::value parse_json(std::string_view text, boost::system::error_code& error) {
    boost::json::parse_options options;
    options.max_depth = ombrixapi::MAX_MESSAGE_NESTING;
    return boost::json::parse(text, error, {}, options);
}

namespace {

// Whether `json` holds a number that is not finite; `place` then gets the steps to it,
// written on the way back up so that the common case builds no text.
bool holds_non_finite(const boost::json::value& json, std::string& place) {
    if (json.is_double()) return !std::isfinite(json.get_double());
    if (json.is_array()) {
        const auto& array = json.get_array();
        for (std::size_t index = 0; index < array.size(); ++index) {
            if (holds_non_finite(array[index], place)) {
                place.insert(0, "[" + std::to_string(index) + "]");
                return true;
            }
        }
    }
    if (json.is_object()) {
        for (const auto& member : json.get_object()) {
            if (holds_non_finite(member.value(), place)) {
                place.insert(0, "." + std::string(member.key()));
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> non_finite_place(const boost::json::value& json, const std::string& where) {
    std::string place;
    if (!holds_non_finite(json, place)) return std::nullopt;
    return where + place;
}

}  // namespace simhost::detail
