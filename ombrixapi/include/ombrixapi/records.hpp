#pragma once
/// \file
/// The records a plugin sends to the host, the status record it reads back, and
/// `object_of`, which writes a JSON object (a colour, a raw request's Data) without braces.

#include "ombrixapi/config.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <boost/json/value_ref.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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
///
///     const std::vector<ombrixapi::LiveParameter> definitions{
///         {.id = "MyWave", .group = "MyPlugin", .base = 0.0, .max = 1.0, .min = -1.0}};
///     co_await client.insert_live_parameters(definitions);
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
/// parameters (`set_morvel_parameter_values`), and read back from the host's lists of
/// values. Written as {"Id": ..., "Value": ...}.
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

/// The host's name of an interpolation ("InterpolationType" of a move), kept inside the
/// record: at most `MAX_BYTES` bytes of UTF-8. Holding no memory elsewhere keeps
/// `Placement` trivially copyable, which is what lets a braced placement written in a
/// `co_await` statement work on GCC 12 (see the top of ombrix_request.hpp).
class InterpolationType {
public:
    /// The longest name it holds.
    static constexpr std::size_t MAX_BYTES = 63;

    /// Throws `std::length_error` for a name longer than `MAX_BYTES` bytes.
    InterpolationType(std::string_view name);
    /// As from a `std::string_view`.
    InterpolationType(const char* name) : InterpolationType(std::string_view(name)) {}
    /// As from a `std::string_view`.
    InterpolationType(const std::string& name) : InterpolationType(std::string_view(name)) {}

    /// The name.
    std::string_view view() const { return {bytes_, size_}; }

    /// Equal when the names are equal.
    friend bool operator==(const InterpolationType& a, const InterpolationType& b) { return a.view() == b.view(); }

private:
    char bytes_[MAX_BYTES] = {};
    unsigned char size_ = 0;
};

/// Where and how to move a model or item (`move_model`, `move_item`). Every field left
/// empty is sent as null and leaves the host's choice; `absolute` false asks for
/// placement relative to where the object is now.
/// Example: `co_await client.move_model(id, {.position_x = 0.5, .delay = 1.0, .interpolation_type = "Linear"});`
struct Placement {
    bool absolute = false;               ///< true: the fields are the new placement; false: changes to it
    std::optional<double> position_x;    ///< horizontal position
    std::optional<double> position_y;    ///< vertical position
    std::optional<double> scale;         ///< a factor
    std::optional<double> rotation;      ///< degrees
    std::optional<double> delay;         ///< seconds the move takes
    std::optional<InterpolationType> interpolation_type;  ///< the host's name of an interpolation

    /// Equal when every field is equal.
    friend bool operator==(const Placement&, const Placement&) = default;
};
static_assert(std::is_trivially_copyable_v<Placement>, "a braced Placement in a co_await statement relies on it");

namespace gcc12 {
/// Names the rule of the overview ("Calling the operations with GCC 12") in the error of a
/// call that writes a braced list as an argument: "use of deleted function
/// ...(std::initializer_list<...>, ..., ombrixapi::gcc12::NameBracedArgumentsBeforeCoAwait)".
/// Name the list first (`const std::vector<...> values{...};`), or use the operation's
/// form for one value, or `object_of`.
struct NameBracedArgumentsBeforeCoAwait {};
}  // namespace gcc12

/// A colour for `set_model_color`, `set_parts_color` and `set_drawables_color`: a JSON
/// value passed to the host unchanged (its fields are the host's, such as
/// {"Red": 255, "Green": 128, "Blue": 0}); null when left out. Made from anything a
/// `boost::json::value` is made from: `object_of("Red", 255, ...)`, a named
/// `boost::json::object`, `nullptr`. A braced list written in the call is refused (see
/// `gcc12::NameBracedArgumentsBeforeCoAwait`).
class Color {
public:
    /// No colour: sent as null.
    Color(std::nullptr_t = nullptr) {}
    /// The colour `json`.
    template <typename Json>
        requires std::constructible_from<boost::json::value, Json&&> && (!std::same_as<std::remove_cvref_t<Json>, Color>)
    Color(Json&& json) : json_(std::forward<Json>(json)) {}
    /// Refused: on GCC 12 a braced list in a `co_await` statement does not compile.
    Color(std::initializer_list<boost::json::value_ref> braced, gcc12::NameBracedArgumentsBeforeCoAwait = {}) = delete;

    /// The colour as it is sent.
    const boost::json::value& json() const& { return json_; }
    /// The colour as it is sent, taken out.
    boost::json::value json() && { return std::move(json_); }

private:
    boost::json::value json_;
};

/// The JSON value of a number ("1" stays an integer, "1.0" a real).
boost::json::value to_json(const Number& number);
/// The wire object of a live parameter definition, keys in the host's order.
boost::json::object to_json(const LiveParameter& parameter);
/// The wire object {"Id": ..., "Value": ...}.
boost::json::object to_json(const ParameterValue& value);

namespace detail {
inline void add_members(boost::json::object&) {}
template <typename Value, typename... Rest>
void add_members(boost::json::object& object, std::string_view key, Value&& value, Rest&&... rest) {
    object.insert_or_assign(key, boost::json::value(std::forward<Value>(value)));
    add_members(object, std::forward<Rest>(rest)...);
}
}  // namespace detail

/// A JSON object from its keys and values in turn, in that order:
/// `object_of("Red", 255, "Green", 128, "Blue", 0)` is {"Red": 255, "Green": 128, "Blue": 0}.
/// A value is anything a `boost::json::value` is made from (a number, a text, true or
/// false, nullptr, a JSON value). It needs no braced list, so it may stand in a `co_await`
/// statement on GCC 12 where `{{"Red", 255}, ...}` may not:
///
///     co_await client.set_model_color(id, ombrixapi::object_of("Red", 255, "Green", 128, "Blue", 0));
///
/// A key given twice keeps its first place and its last value.
template <typename... KeysAndValues>
boost::json::object object_of(KeysAndValues&&... keys_and_values) {
    static_assert(sizeof...(KeysAndValues) % 2 == 0, "object_of takes keys and values in turn: an even number of arguments");
    boost::json::object object;
    object.reserve(sizeof...(KeysAndValues) / 2);
    detail::add_members(object, std::forward<KeysAndValues>(keys_and_values)...);
    return object;
}

}  // namespace ombrixapi
