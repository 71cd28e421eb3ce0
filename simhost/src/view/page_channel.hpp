#pragma once
// One open page's WebSocket: it sends the page what changed (everything at first), at most
// once per update period and only after the last update was written, and carries out the
// page's buttons: {"action": "enable"}, {"action": "disable"} and {"action": "select",
// "modelId": id}. Anything else the page sends is ignored with a log line.

#include "view/view_state.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace simhost::detail {

/// What the page may ask of the host, and where the view logs.
struct ViewHooks {
    std::function<void(bool enabled)> set_enabled;
    /// False when no model shown has that id.
    std::function<bool(std::string_view model_id)> select_model;
    std::function<void(std::string_view line)> log;
};

class PageChannel : public std::enable_shared_from_this<PageChannel> {
public:
    /// `state` must outlive the channel or its `close()`.
    PageChannel(boost::beast::tcp_stream stream, ViewState& state, const ViewHooks& hooks,
                std::chrono::milliseconds update_period);

    /// Completes the WebSocket handshake of `upgrade`, then serves the page until it goes.
    static boost::asio::awaitable<void> run(std::shared_ptr<PageChannel> self,
                                            boost::beast::http::request<boost::beast::http::string_body> upgrade);
    /// The state changed: send the page an update when the period allows.
    void wake();
    /// Drops the page at once; the channel no longer touches the state.
    void close();

private:
    boost::asio::awaitable<void> send_updates();
    /// The text of what changed since revision `sent` (empty: nothing did), and `sent`
    /// moved on to now. The update itself is gone once its text is made.
    std::string next_update(std::uint64_t& sent);
    static boost::asio::awaitable<void> read_commands(std::shared_ptr<PageChannel> self);
    void carry_out(std::string_view command);

    boost::beast::websocket::stream<boost::beast::tcp_stream> socket_;
    ViewState& state_;
    ViewHooks hooks_;
    std::chrono::milliseconds update_period_;
    boost::asio::steady_timer wake_;  // the sender sleeps on it until something changes
    boost::asio::steady_timer pace_;  // keeps updates an update period apart
    std::string outgoing_;            // the update being written
    bool waiting_ = false;
    bool closed_ = false;
};

}  // namespace simhost::detail
