#include "ombrixapi/ombrix_request.hpp"

#include "channel.hpp"
#include "request_message.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/json_text.hpp"
#include "ombrixapi/log.hpp"

#include <stdexcept>

namespace ombrixapi {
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

int checked_port(int port) {
    if (port < 1 || port > 65535)
        throw std::invalid_argument("the port must be from 1 to 65535, not " + std::to_string(port));
    return port;
}

object reply_data(const object& reply) {
    const auto* data = reply.if_contains("Data");
    if (!data || data->is_null()) return {};
    if (!data->is_object()) throw ReplyFormatError("reply \"Data\" is not a JSON object: " + to_json_text(*data));
    return data->get_object();
}

}  // namespace

OmbrixRequest::OmbrixRequest(int port, const std::string& ip, bool debug, AddressOrder address_order)
    : port_(checked_port(port)),
      uri_("ws://" + ip + ":" + std::to_string(port) + "/"),
      debug_(debug),
      channel_(detail::make_websocket_channel(uri_, address_order)) {}

OmbrixRequest::~OmbrixRequest() {
    if (channel_) channel_->abandon();
}

OmbrixRequest::OmbrixRequest(OmbrixRequest&& other) noexcept = default;

OmbrixRequest& OmbrixRequest::operator=(OmbrixRequest&& other) noexcept {
    if (this != &other) {
        if (channel_) channel_->abandon();
        port_ = other.port_;
        uri_ = std::move(other.uri_);
        debug_ = other.debug_;
        channel_ = std::move(other.channel_);
    }
    return *this;
}

void OmbrixRequest::expires_after(std::chrono::steady_clock::duration limit) {
    channel_->expires_at(std::chrono::steady_clock::now() + limit);
}

void OmbrixRequest::expires_never() { channel_->expires_at(std::chrono::steady_clock::time_point::max()); }

OmbrixRequest::awaitable<boost::json::object> OmbrixRequest::next_event() { return channel_->next_event(); }

bool OmbrixRequest::has_websocket() const { return channel_->has_websocket(); }

std::exception_ptr OmbrixRequest::connection_failure() const { return channel_->ended(); }

std::deque<boost::json::object>& OmbrixRequest::event_queue() { return channel_->event_queue(); }

OmbrixRequest::awaitable<object> OmbrixRequest::send_request(std::string method, object values) {
    const object request = detail::request_message(std::move(method), std::move(values));
    const std::function<object()> whole_request = [&request] { return request; };
    co_return co_await send_request_text(to_json_text(request), whole_request);
}

OmbrixRequest::awaitable<object> OmbrixRequest::send_request_text(std::string text,
                                                                  const std::function<object()>& request) {
    if (debug_) log_line("Sending request: " + masked_text(request()));
    object reply = co_await channel_->exchange(std::move(text));
    if (debug_) log_line("Received response: " + masked_text(reply));

    object data = reply_data(reply);
    const auto* type = reply.if_contains("Type");
    if (type && type->is_string() && type->get_string() == "Error") {
        const auto* error_type = data.if_contains("ErrorType");
        std::optional<std::string> error_type_text;
        if (error_type && error_type->is_string()) error_type_text = std::string(error_type->get_string());
        ErrorManager(std::move(error_type_text), request(), std::move(data));
    }
    co_return data;
}

OmbrixRequest::awaitable<void> OmbrixRequest::close_connection() {
    co_await channel_->close();
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::request_field(std::string method,
                                                                                     object values,
                                                                                     std::string_view field) {
    const object data = co_await send_request(std::move(method), std::move(values));
    const auto* found = data.if_contains(field);
    if (!found) co_return std::nullopt;
    co_return *found;
}

}  // namespace ombrixapi
