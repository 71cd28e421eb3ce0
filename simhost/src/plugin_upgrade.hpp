#pragma once
// The opening handshake of a plugin's connection: the HTTP upgrade request is read and
// answered, and one that comes from a web page is refused.

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace simhost::detail {

/// Reads the upgrade request on `stream` and completes the WebSocket handshake; answers an
/// upgrade that carries an Origin with 403 instead. True when the connection is open.
boost::asio::awaitable<bool> accept_plugin_upgrade(boost::beast::websocket::stream<boost::beast::tcp_stream>& stream);

}  // namespace simhost::detail
