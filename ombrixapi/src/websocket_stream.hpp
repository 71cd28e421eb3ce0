#pragma once
// The WebSocket plumbing shared by the request channel and the port probe: the stream
// type, opening a connection to a "ws://" URI, and turning Beast's error codes into the
// library's transport failure kinds.

#include "ombrixapi/address_order.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <exception>
#include <string>
#include <string_view>

namespace ombrixapi::detail {

using WebSocketStream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

/// The parts of "ws://{host}:{port}{path}"; the path defaults to "/".
struct WebSocketAddress {
    std::string host;
    std::string port;
    std::string path;
    AddressOrder order = AddressOrder::as_resolved;
};
WebSocketAddress parse_websocket_uri(const std::string& uri);

/// Resolves, connects (with TCP_NODELAY) and completes the opening handshake with no
/// subprotocol and no extra header fields. Throws a TransportError kind on failure.
boost::asio::awaitable<void> open_websocket(WebSocketStream& stream, const WebSocketAddress& address);

/// Whether both close frames of a finished closing handshake carried 1000, 1001 or no code.
bool is_clean_close_code(std::uint16_t code);

/// The transport failure kind for `error` during `step` ("connect", "read", ...):
/// `CleanCloseError` once a clean closing handshake has completed, `NetworkError` for the
/// operating system's networking failures, `WebSocketError` for everything else.
std::exception_ptr transport_failure(const boost::system::error_code& error, std::string_view step, bool closed_cleanly);

}  // namespace ombrixapi::detail
