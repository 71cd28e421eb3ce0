#pragma once
// The request channel behind OmbrixRequest: one WebSocket connection, a single writer, the
// reader, the line of requests waiting for replies and the client's deadline. Only
// channel.cpp knows Beast; everything else sees this interface.

#include "live_values_exchange.hpp"
#include "ombrixapi/address_order.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>

#include <chrono>
#include <deque>
#include <exception>
#include <memory>
#include <string>

namespace ombrixapi::detail {

class Channel {
public:
    virtual ~Channel() = default;

    /// Whether the connection has been opened (stays true after it ends).
    virtual bool has_websocket() const = 0;
    /// Why the connection ended; empty while it is open or was never opened.
    virtual std::exception_ptr ended() const = 0;
    /// Events nobody has taken yet, in arrival order, filled by the reader.
    virtual std::deque<boost::json::object>& event_queue() = 0;
    /// Opens the connection when needed, writes `text` as one text message and returns
    /// the reply ("Response" or "Error" object) paired with it by order.
    virtual boost::asio::awaitable<boost::json::object> exchange(std::string text) = 0;
    /// As `exchange`, for the SetLiveParameterValues a plugin may send at every frame,
    /// `text` written from `reusable_text()`: returns what the operation does (the reply's
    /// Data, or the error kind of an "Error" reply), read when the reply arrives, with no
    /// coroutine or type-erased handler of its own, and a plain "Response" read without
    /// its JSON tree.
    virtual boost::asio::awaitable<boost::json::object> exchange_live_values(std::string text,
                                                                           LiveValuesRequest request) = 0;
    /// An empty buffer for a request's text: the one the last SetLiveParameterValues was
    /// written from, with its room.
    virtual std::string reusable_text() = 0;
    /// The oldest event, waiting for one when none is queued.
    virtual boost::asio::awaitable<boost::json::object> next_event() = 0;
    /// Normal closing handshake (1000), waited for; nothing when not open or closed.
    virtual boost::asio::awaitable<void> close() = 0;
    /// Every wait still pending at `deadline` fails with TimeoutError; max() means none.
    virtual void expires_at(std::chrono::steady_clock::time_point deadline) = 0;
    /// The owning client is gone: cut the connection and release every wait, quietly.
    virtual void abandon() = 0;
};

/// A channel to "ws://{host}:{port}{path}", trying the host's addresses in `order`.
std::shared_ptr<Channel> make_websocket_channel(const std::string& uri, AddressOrder order);

}  // namespace ombrixapi::detail
