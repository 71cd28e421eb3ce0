#include "messages.hpp"

#include "json_reading.hpp"

#include "ombrixapi/json_text.hpp"

namespace simhost::detail {

using boost::json::object;
using boost::json::value;

Refusal::Refusal(std::string error_type, std::string explanation, object detail)
    : std::runtime_error(std::move(explanation)), error_type_(std::move(error_type)), detail_(std::move(detail)) {}

HostRequest read_request(std::string_view text) {
    HostRequest request;
    boost::system::error_code error;
    value message = parse_json(text, error);
    if (error) {
        request.unreadable = invalid_data("the request is not JSON: " + error.message());
        return request;
    }
    if (!message.is_object()) {
        request.unreadable = invalid_data("the request is not a JSON object");
        return request;
    }
    const object& envelope = message.get_object();
    const auto* method = envelope.if_contains("Method");
    const auto* data = envelope.if_contains("Data");
    if (method && method->is_string()) request.method = std::string(method->get_string());
    if (request.method.empty()) {
        request.unreadable = Refusal("InvalidMethod", "the request has no text \"Method\"");
    } else if (!data || !data->is_object()) {
        request.unreadable = invalid_data("the request's \"Data\" must be a JSON object");
    } else if (auto place = non_finite_place(*data, "Data")) {
        request.unreadable = invalid_data("the request's " + *place + " is not a finite number");
    } else {
        request.data = data->get_object();
    }
    return request;
}

Refusal invalid_data(std::string explanation) { return Refusal("InvalidData", std::move(explanation)); }

Refusal unknown_reference(std::string error_type, std::string_view key, const value& sent) {
    return Refusal(std::move(error_type), "no such " + std::string(key) + ": " + ombrixapi::to_json_text(sent),
                   single_member(key, sent));
}

object single_member(std::string_view key, value member) {
    object data;
    data.emplace(key, std::move(member));
    return data;
}

object value_record(std::string_view id, const value& number) {
    object record;
    record.emplace("Id", id);
    record.emplace("Value", number);
    return record;
}

object response(object data) {
    object message;
    message.emplace("Type", "Response");
    message.emplace("Data", std::move(data));
    return message;
}

object error_reply(std::string_view error_type, const object& data) {
    object error_data;
    error_data.emplace("ErrorType", error_type);
    for (const auto& member : data) error_data.emplace(member.key(), member.value());
    object message;
    message.emplace("Type", "Error");
    message.emplace("Data", std::move(error_data));
    return message;
}

object error_reply(const Refusal& refusal) {
    object data = refusal.detail();
    data.emplace("ErrorMessage", refusal.what());
    return error_reply(refusal.error_type(), data);
}

object event(std::string_view name, object data) {
    object message;
    message.emplace("Type", "Event");
    message.emplace("Method", name);
    message.emplace("Data", std::move(data));
    return message;
}

}  // namespace simhost::detail
