#pragma once
// Small helpers the operations share to build a request's Data and read a reply's fields.

#include "ombrixapi/records.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrixapi::detail {

/// A Data object with one member.
template <typename Member>
boost::json::object single_member(std::string_view key, Member&& member) {
    boost::json::object data;
    data.emplace(key, std::forward<Member>(member));
    return data;
}

/// The text, or null when it was not given.
inline boost::json::value text_or_null(const std::optional<std::string>& text) {
    return text ? boost::json::value(*text) : boost::json::value(nullptr);
}

/// The number, or null when it was not given.
inline boost::json::value number_or_null(const std::optional<double>& number) {
    return number ? boost::json::value(*number) : boost::json::value(nullptr);
}

/// A JSON array of texts, in the caller's order.
inline boost::json::array text_array(const std::vector<std::string>& texts) {
    boost::json::array array;
    array.reserve(texts.size());
    for (const auto& text : texts) array.emplace_back(text);
    return array;
}

/// A JSON array of records, each written with its `to_json`.
template <typename Record>
boost::json::array record_array(const std::vector<Record>& records) {
    boost::json::array array;
    array.reserve(records.size());
    for (const auto& record : records) array.emplace_back(to_json(record));
    return array;
}

/// The Data of a move: the id, then the eight placement fields in the host's order.
inline boost::json::object placement_data(std::string_view id_key, std::string id, const Placement& placement) {
    boost::json::object data;
    data.reserve(8);
    data.emplace(id_key, std::move(id));
    data.emplace("Absolute", placement.absolute);
    data.emplace("PositionX", number_or_null(placement.position_x));
    data.emplace("PositionY", number_or_null(placement.position_y));
    data.emplace("Scale", number_or_null(placement.scale));
    data.emplace("Rotation", number_or_null(placement.rotation));
    data.emplace("Delay", number_or_null(placement.delay));
    data.emplace("InterpolationType", placement.interpolation_type ? boost::json::value(placement.interpolation_type->view())
                                                                   : boost::json::value(nullptr));
    return data;
}

/// Whether the reply's field is the JSON value true; a missing field or null reads false.
inline bool field_is_true(const boost::json::object& data, std::string_view key) {
    const auto* field = data.if_contains(key);
    return field && field->is_bool() && field->get_bool();
}

}  // namespace ombrixapi::detail
