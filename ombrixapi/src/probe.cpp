#include "ombrixapi/probe.hpp"

#include "websocket_stream.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/websocket.hpp>

namespace ombrixapi {

namespace {

boost::asio::awaitable<void> probe(std::string uri, std::function<void()> on_open, AddressOrder order) {
    detail::WebSocketStream stream(co_await boost::asio::this_coro::executor);
    detail::WebSocketAddress address = detail::parse_websocket_uri(uri);
    address.order = order;
    co_await detail::open_websocket(stream, address);
    if (on_open) on_open();
    auto [error] = co_await stream.async_close(boost::beast::websocket::close_code::normal,
                                               boost::asio::as_tuple(boost::asio::use_awaitable));
    if (error) std::rethrow_exception(detail::transport_failure(error, "close", false));
}

}  // namespace

// A plain function, like the client's operations, that hands what it was given to the
// coroutine that does the work.
boost::asio::awaitable<void> probe_websocket(std::string uri, std::function<void()> on_open, AddressOrder order) {
    return probe(std::move(uri), std::move(on_open), order);
}

}  // namespace ombrixapi
