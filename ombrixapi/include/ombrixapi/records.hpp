#pragma once
/// \file
/// The records a plugin sends to the host and the status record it reads back.

#include "ombrixapi/config.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ombrixapi {

/// A number as it travels to the host: an integer is written as one ("1"), a real keeps
/// its fraction ("1.0"). Gamepad buttons are integers, axis readings are reals.
using Number = std::variant<std::int64_t, double>;

/// One live parameter for `OmbrixRequest::insert_live_parameters`.
/// The host accepts it only when min < max and min <= base <= max; otherwise the whole
/// request is refused with `InvalidInvalidData`. Written with the keys
/// "Id", "Group", "Base", "Max", "Min", "Repeat", in that order.
struct LiveParameter {
    std::string id;      ///< the parameter's identifier; value records refer to it
    std::string group;   ///< a group name shown by the host
    Number base = std::int64_t{0};  ///< the value the parameter rests at
    Number max = std::int64_t{1};   ///< the largest value
    Number min = std::int64_t{0};   ///< the smallest value
    bool repeat = false; ///< a per-parameter switch of the host

    /// Equal when every field is equal.
    friend bool operator==(const LiveParameter&, const LiveParameter&) = default;
};

/// One parameter value: the "Id" of a parameter and its new "Value".
/// Used for live parameters (`set_live_parameter_values`) and for a model's own
/// parameters (`set_morvel_parameter_values`). Written as {"Id": ..., "Value": ...}.
struct ParameterValue {
    std::string id;                   ///< the parameter's "Id"
    Number value = std::int64_t{0};   ///< its new "Value"

    /// Equal when both fields are equal.
    friend bool operator==(const ParameterValue&, const ParameterValue&) = default;
};
/// A value of a live parameter, for `set_live_parameter_values`.
using LiveParameterValue = ParameterValue;
/// A value of one of a model's own parameters, for `set_morvel_parameter_values`.
using MorvelParameterValue = ParameterValue;

/// The answer of `OmbrixRequest::get_connection_status`.
struct ConnectionStatus {
    bool established = false;  ///< the host knows this connection's plugin
    bool enabled = false;      ///< the user has enabled the plugin in the host

    /// Equal when both fields are equal.
    friend bool operator==(const ConnectionStatus&, const ConnectionStatus&) = default;
};

/// Where and how to move a model or item (`move_model`, `move_item`). Every field left
/// empty is sent as null and leaves the host's choice; `absolute` false asks for
/// placement relative to where the object is now.
/// Example: `client.move_model(id, {.position_x = 0.5, .delay = 1.0})`.
struct Placement {
    bool absolute = false;               ///< true: the fields are the new placement; false: changes to it
    std::optional<double> position_x;    ///< horizontal position
    std::optional<double> position_y;    ///< vertical position
    std::optional<double> scale;         ///< a factor
    std::optional<double> rotation;      ///< degrees
    std::optional<double> delay;         ///< seconds the move takes
    std::optional<std::string> interpolation_type;  ///< the host's name of an interpolation
};

/// The JSON value of a number ("1" stays an integer, "1.0" a real).
boost::json::value to_json(const Number& number);
/// The wire object of a live parameter definition, keys in the host's order.
boost::json::object to_json(const LiveParameter& parameter);
/// The wire object {"Id": ..., "Value": ...}.
boost::json::object to_json(const ParameterValue& value);

}  // namespace ombrixapi
