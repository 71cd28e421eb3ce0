#include "plugin_upgrade.hpp"

#include "tuple_awaitable.hpp"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>

namespace simhost::detail {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

// How long the opening HTTP request may take, as Beast suggests for the handshake.
constexpr auto HANDSHAKE_TIMEOUT = std::chrono::seconds(30);

}  // namespace

// Browsers send an Origin with every WebSocket upgrade and let any web page open one to a
// loopback address; plugins send none. Refusing those keeps web pages off the host.
boost::asio::awaitable<bool> accept_plugin_upgrade(websocket::stream<beast::tcp_stream>& stream) {
    beast::flat_buffer buffer;
    http::request<http::empty_body> request;
    auto& tcp = beast::get_lowest_layer(stream);
    tcp.expires_after(HANDSHAKE_TIMEOUT);
    auto [read_error, ignored_size] = co_await http::async_read(tcp, buffer, request, tuple_awaitable);
    if (read_error) co_return false;
    if (websocket::is_upgrade(request) && request.count(http::field::origin) != 0) {
        http::response<http::string_body> refusal(http::status::forbidden, request.version());
        refusal.set(http::field::content_type, "text/plain");
        refusal.body() = "WebSocket connections from web pages are refused.\n";
        refusal.keep_alive(false);
        refusal.prepare_payload();
        co_await http::async_write(tcp, refusal, tuple_awaitable);
        co_return false;
    }
    tcp.expires_never();
    stream.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    auto [error] = co_await stream.async_accept(request, tuple_awaitable);
    co_return !error;
}

}  // namespace simhost::detail
