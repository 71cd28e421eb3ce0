#pragma once
// The network side of the simulated host: a WebSocket server that accepts connections,
// hands every request to a `RequestHandler` as it arrives, answers each connection's
// requests one after another in arrival order, and writes everything a connection sends
// (replies, events, scripted texts, the closing handshake) through one queue. Beast stays
// behind this header: in the listener, the plugin sessions and their opening handshake.

#include "messages.hpp"
#include "simhost/script.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/json/object.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace simhost::detail {

/// A request that arrived, waiting for its turn on its connection.
struct Arrival {
    HostRequest request;
    std::optional<Script> script;  ///< replaces the normal answer
};

/// The normal answer to one request.
struct Answer {
    boost::json::object message;
    std::chrono::milliseconds delay{0};  ///< held back this long (later replies wait behind it)
};

/// What the server asks of the host; called on the server's executor only.
class RequestHandler {
public:
    /// A request arrived on `connection` (1, 2, ... in accepting order).
    virtual Arrival arrived(int connection, std::string_view text) = 0;
    /// Its turn has come.
    virtual Answer answer(int connection, const HostRequest& request) = 0;
    /// The connection has ended.
    virtual void closed(int connection) = 0;

protected:
    ~RequestHandler() = default;
};

class Server {
public:
    /// The most connections open at once; one more is closed as soon as it is accepted.
    static constexpr std::size_t MOST_CONNECTIONS = 256;

    /// Listens at once (throws `boost::system::system_error` when it cannot) and accepts
    /// in the background. `handler` must outlive the server or its `stop()`; `log` tells
    /// of connections refused.
    Server(boost::asio::any_io_executor executor, const std::string& address, std::uint16_t port,
           RequestHandler& handler, std::function<void(std::string_view line)> log);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::uint16_t port() const { return port_; }
    /// Stops accepting, drops every connection and calls the handler no more.
    void stop();

    /// Queues `text` as one text message on that connection, if it is open.
    void send(int connection, std::string text);
    void send_to_all(const std::string& text);
    /// Queues a normal closing handshake (1000) on every connection, after what is queued.
    void close_all();
    /// Drops every connection at once, without a closing handshake.
    void drop_all();
    /// Connections whose opening handshake completed and that have not ended.
    std::size_t open_connections() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
    std::uint16_t port_ = 0;
};

}  // namespace simhost::detail
