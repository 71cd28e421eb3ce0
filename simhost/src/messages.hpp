#pragma once
// The messages the host reads and sends, and `Refusal`, the exception that request
// handling throws when the host refuses a request; it becomes an "Error" reply.

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace simhost::detail {

/// The host refuses a request. The reply's Data is {"ErrorType": error_type, detail...,
/// "ErrorMessage": what()}.
class Refusal : public std::runtime_error {
public:
    Refusal(std::string error_type, std::string explanation, boost::json::object detail = {});

    const std::string& error_type() const { return error_type_; }
    const boost::json::object& detail() const { return detail_; }

private:
    std::string error_type_;
    boost::json::object detail_;
};

/// One request as the host read it: its method and Data, or, for a message it cannot
/// read, the refusal it answers with.
struct HostRequest {
    std::string method;  ///< empty when the message had no text "Method"
    boost::json::object data;
    std::optional<Refusal> unreadable;
};

/// Reads a request's text: a JSON object with a text "Method" and an object "Data".
HostRequest read_request(std::string_view text);

/// "InvalidData" for a request whose fields do not make sense.
Refusal invalid_data(std::string explanation);

/// An id or path the host does not know: `error_type` with {key: sent} as detail.
Refusal unknown_reference(std::string error_type, std::string_view key, const boost::json::value& sent);

/// A Data object with one member.
boost::json::object single_member(std::string_view key, boost::json::value member);

/// A parameter value record {"Id": id, "Value": number}.
boost::json::object value_record(std::string_view id, const boost::json::value& number);

/// {"Type": "Response", "Data": data}
boost::json::object response(boost::json::object data);
/// {"Type": "Error", "Data": {"ErrorType": error_type, data...}}
boost::json::object error_reply(std::string_view error_type, const boost::json::object& data);
/// The "Error" reply of a refusal.
boost::json::object error_reply(const Refusal& refusal);
/// {"Type": "Event", "Method": name, "Data": data}
boost::json::object event(std::string_view name, boost::json::object data);

}  // namespace simhost::detail
