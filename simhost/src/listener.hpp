#pragma once
// The accepting side that the plugin endpoint and the live view share: it listens on one
// address and port, accepts connections in the background and hands each one over.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace simhost::detail {

class Listener {
public:
    /// Receives each accepted connection, on the listener's executor.
    using Accepted = std::function<void(boost::asio::ip::tcp::socket socket)>;

    /// Listens on `endpoint` at once (throws `boost::system::system_error` when it cannot)
    /// and accepts in the background until `stop()`.
    Listener(boost::asio::any_io_executor executor, const boost::asio::ip::tcp::endpoint& endpoint,
             Accepted accepted);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    /// The port it listens on (the ephemeral one chosen for port 0).
    std::uint16_t port() const { return port_; }
    /// Stops accepting; `accepted` is called no more.
    void stop();

    struct State;

private:
    std::shared_ptr<State> state_;
    std::uint16_t port_ = 0;
};

}  // namespace simhost::detail
