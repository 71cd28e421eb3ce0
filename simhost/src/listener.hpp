#pragma once
// The accepting side that the plugin endpoint and the live view share: it listens on one
// address and port, accepts connections in the background and hands each one over with a
// slot among the most it takes at once. A connection beyond those is closed as soon as it
// is accepted, so a client that opens many holds the host to a bounded number.

#include "connection_slots.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace simhost::detail {

class Listener {
public:
    /// Receives each accepted connection, on the listener's executor, with the slot it holds
    /// for as long as it is open.
    using Accepted = std::function<void(boost::asio::ip::tcp::socket socket, ConnectionSlots::Slot slot)>;
    /// Told that a connection was refused because `most` are open; once, until one of them ends.
    using Full = std::function<void(std::size_t most)>;

    /// Listens on `endpoint` at once (throws `boost::system::system_error` when it cannot)
    /// and accepts in the background until `stop()`, at most `most_connections` at a time.
    Listener(boost::asio::any_io_executor executor, const boost::asio::ip::tcp::endpoint& endpoint,
             std::size_t most_connections, Accepted accepted, Full full);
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
