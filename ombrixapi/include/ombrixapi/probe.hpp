#pragma once
/// \file
/// Asking whether a host's plugin port answers, without registering anything.

#include "ombrixapi/address_order.hpp"
#include "ombrixapi/config.hpp"

#include <boost/asio/awaitable.hpp>

#include <functional>
#include <string>

namespace ombrixapi {

/// Opens a WebSocket connection to `uri` (for example "ws://localhost:22022"), calls
/// `on_open` once the opening handshake has completed, then closes the connection with a
/// normal closing handshake. Throws `NetworkError` when the operating system's networking
/// fails (nothing listens, reset, unreachable, no answer within 5 seconds) and
/// `WebSocketError` when the peer does not complete a WebSocket handshake. The host's
/// addresses are tried in `order`.
boost::asio::awaitable<void> probe_websocket(std::string uri, std::function<void()> on_open = {},
                                             AddressOrder order = AddressOrder::as_resolved);

}  // namespace ombrixapi
