#include "websocket_stream.hpp"

#include "ombrixapi/errors.hpp"
#include "ombrixapi/ombrix_request.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <vector>

namespace ombrixapi::detail {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// A host that accepts TCP but never answers the handshake must not hold a caller forever.
constexpr auto OPENING_TIMEOUT = std::chrono::seconds(5);

bool is_operating_system_failure(const boost::system::error_code& error) {
    const auto& category = error.category();
    if (category == asio::error::get_netdb_category() || category == asio::error::get_addrinfo_category()) return true;
    if (error == beast::error::timeout) return true;
    return category == boost::system::system_category() || category == boost::system::generic_category();
}

}  // namespace

WebSocketAddress parse_websocket_uri(const std::string& uri) {
    constexpr std::string_view scheme = "ws://";
    std::string_view rest(uri);
    if (rest.substr(0, scheme.size()) == scheme) rest.remove_prefix(scheme.size());
    const std::size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    WebSocketAddress address;
    address.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    const std::size_t colon = authority.rfind(':');
    const bool has_port = colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos;
    std::string_view host = has_port ? authority.substr(0, colon) : authority;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    address.host = std::string(host);
    address.port = has_port ? std::string(authority.substr(colon + 1)) : "80";
    return address;
}

asio::awaitable<void> open_websocket(WebSocketStream& stream, const WebSocketAddress& address) {
    const auto executor = co_await asio::this_coro::executor;
    const auto token = asio::as_tuple(asio::use_awaitable);

    asio::ip::tcp::resolver resolver(executor);
    auto [resolve_error, endpoints] = co_await resolver.async_resolve(address.host, address.port, token);
    if (resolve_error) std::rethrow_exception(transport_failure(resolve_error, "resolve", false));

    auto& tcp = beast::get_lowest_layer(stream);
    tcp.expires_after(OPENING_TIMEOUT);
    std::vector<asio::ip::tcp::endpoint> candidates;
    for (const auto& entry : endpoints) candidates.push_back(entry.endpoint());
    if (address.order == AddressOrder::ipv4_first)
        std::stable_partition(candidates.begin(), candidates.end(), [](const auto& e) { return e.address().is_v4(); });
    auto [connect_error, endpoint] = co_await tcp.async_connect(candidates, token);
    if (connect_error) std::rethrow_exception(transport_failure(connect_error, "connect", false));
    tcp.socket().set_option(asio::ip::tcp::no_delay(true));
    tcp.expires_never();

    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = OPENING_TIMEOUT;
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    stream.set_option(timeouts);
    stream.read_message_max(MAX_MESSAGE_BYTES);
    stream.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& request) { request.erase(beast::http::field::user_agent); }));
    stream.text(true);

    const std::string host_field = address.host + ":" + address.port;
    auto [handshake_error] = co_await stream.async_handshake(host_field, address.path, token);
    if (handshake_error) std::rethrow_exception(transport_failure(handshake_error, "handshake", false));
}

bool is_clean_close_code(std::uint16_t code) {
    return code == websocket::close_code::normal || code == websocket::close_code::going_away ||
           code == websocket::close_code::none;
}

std::exception_ptr transport_failure(const boost::system::error_code& error, std::string_view step,
                                     bool closed_cleanly) {
    std::string text = std::string(step) + ": " + error.message();
    if (closed_cleanly) return std::make_exception_ptr(CleanCloseError(std::move(text)));
    if (is_operating_system_failure(error) && error != asio::error::operation_aborted)
        return std::make_exception_ptr(NetworkError(std::move(text)));
    return std::make_exception_ptr(WebSocketError(std::move(text)));
}

}  // namespace ombrixapi::detail
