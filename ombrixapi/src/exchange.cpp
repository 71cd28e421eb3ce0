#include "exchange.hpp"

#include "json_append.hpp"
#include "request_data.hpp"
#include "request_message.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/printable_text.hpp"

namespace ombrixapi::detail {
namespace {

using boost::json::object;

// Debug lines never show a token: the "Token" of a request's or reply's Data is masked.
std::string masked_text(const object& message) {
    const auto* data = message.if_contains("Data");
    if (!data || !data->is_object() || !data->get_object().contains("Token")) return to_json_text(message);
    object copy = message;
    copy["Data"].get_object()["Token"] = "********";
    return to_json_text(copy);
}

std::optional<boost::json::value> field_of(object data, std::string_view field) {
    auto* found = data.if_contains(field);
    if (!found) return std::nullopt;
    return std::move(*found);
}

}  // namespace

object whole_reply(object data, std::string_view) { return data; }

BuiltRequest build_request(std::string method, object data) {
    BuiltRequest request{request_message(std::move(method), std::move(data)), {}};
    request.text = to_json_text(request.message);
    return request;
}

void log_sending(const object& request) { log_line("Sending request: " + masked_text(request)); }

void log_received(const object& reply) {
    log_line("Received response: " + cut_to_bytes(masked_text(reply), LOGGED_TEXT_LIMIT));
}

object reply_data(const object& reply) {
    const auto* data = reply.if_contains("Data");
    if (!data || data->is_null()) return {};
    if (!data->is_object()) {
        throw ReplyFormatError("reply \"Data\" is not a JSON object: " + cut_to_bytes(to_json_text(*data), LOGGED_TEXT_LIMIT));
    }
    return data->get_object();
}

bool is_error_reply(const object& reply) {
    const auto* type = reply.if_contains("Type");
    return type && type->is_string() && type->get_string() == "Error";
}

void raise_error_reply(object request, object data) {
    const auto* error_type = data.if_contains("ErrorType");
    std::optional<std::string> error_type_text;
    if (error_type && error_type->is_string()) error_type_text = std::string(error_type->get_string());
    ErrorManager(std::move(error_type_text), std::move(request), std::move(data));
}

boost::asio::awaitable<object> whole_data(std::shared_ptr<Channel> channel, bool debug, BuiltRequest request) {
    return read_reply<object>(std::move(channel), debug, std::move(request), &whole_reply);
}

boost::asio::awaitable<std::optional<boost::json::value>> reply_field(std::shared_ptr<Channel> channel, bool debug,
                                                                      BuiltRequest request, std::string_view field) {
    return read_reply<std::optional<boost::json::value>>(std::move(channel), debug, std::move(request), &field_of, field);
}

boost::asio::awaitable<void> no_result(std::shared_ptr<Channel> channel, bool debug, BuiltRequest request) {
    return read_reply<void>(std::move(channel), debug, std::move(request), nullptr);
}

}  // namespace ombrixapi::detail
