#include "ombrixapi/ombrix_request.hpp"

#include "channel.hpp"
#include "exchange.hpp"

#include <stdexcept>

namespace ombrixapi {
namespace {

int checked_port(int port) {
    if (port < 1 || port > 65535)
        throw std::invalid_argument("the port must be from 1 to 65535, not " + std::to_string(port));
    return port;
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

OmbrixRequest::awaitable<boost::json::object> OmbrixRequest::send_request(std::string method, json_object values) {
    return detail::whole_data(channel_, debug_, detail::build_request(std::move(method), std::move(values)));
}

OmbrixRequest::awaitable<void> OmbrixRequest::close_connection() { return channel_->close(); }

}  // namespace ombrixapi
