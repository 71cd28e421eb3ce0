#pragma once
// One plugin's connection to the host. Three coroutines run it: the reader hands arriving
// requests to the handler and queues them; the responder answers the queue one request at a
// time, so replies keep arrival order even when one is held back; the writer sends the write
// queue one message at a time, as Beast allows one outstanding write, and replies, events and
// scripted messages share it.
//
// Its memory is bounded: the reader stops while too many requests wait for their turn or too
// many reply bytes wait to be sent, so a client that never reads its replies fills its own
// socket buffers, not the host.

#include "connection_slots.hpp"
#include "server.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

namespace simhost::detail {

/// One message for the writer: a text, the closing handshake, or dropping the connection.
struct Outgoing {
    enum class Kind { text, close, drop };
    Kind kind;
    std::string text;
};

/// What a session needs of the server that keeps it.
class SessionRegistry {
public:
    /// Where requests go; null once the server has stopped.
    virtual RequestHandler* handler() const = 0;
    /// The session of `connection` has ended: the server forgets it.
    virtual void forget(int connection) = 0;

protected:
    ~SessionRegistry() = default;
};

class PluginSession : public std::enable_shared_from_this<PluginSession> {
public:
    /// `registry` is kept alive by the session; `slot` is given back when the session goes.
    PluginSession(boost::asio::ip::tcp::socket socket, ConnectionSlots::Slot slot, int id,
                  std::shared_ptr<SessionRegistry> registry);

    /// The opening handshake completed and the connection has not ended.
    bool open() const { return accepted_ && !ended_ && !dropped_; }
    /// Completes the opening handshake, then serves the connection until it ends.
    static boost::asio::awaitable<void> run(std::shared_ptr<PluginSession> self);
    /// Queues `message` behind what is queued; nothing follows a close or a drop.
    void push(Outgoing message);
    /// Drops the connection at once, without a closing handshake.
    void drop_now();

private:
    bool has_room() const;
    void make_room();
    boost::asio::awaitable<void> read_requests();
    static boost::asio::awaitable<void> respond(std::shared_ptr<PluginSession> self);
    boost::asio::awaitable<void> carry_out(Arrival arrival);
    void perform(const Script& script);
    boost::asio::awaitable<void> pause(std::chrono::milliseconds duration);
    static boost::asio::awaitable<void> write_messages(std::shared_ptr<PluginSession> self);
    void end();

    boost::beast::websocket::stream<boost::beast::tcp_stream> stream_;
    ConnectionSlots::Slot slot_;
    int id_;
    std::shared_ptr<SessionRegistry> registry_;
    boost::asio::steady_timer wake_;   // the responder sleeps on it; cancelled when a request arrives
    boost::asio::steady_timer room_;   // the reader sleeps on it while the connection is full
    boost::asio::steady_timer pause_;  // a reply held back
    std::deque<Arrival> pending_;
    std::deque<Outgoing> outgoing_;
    std::size_t unsent_bytes_ = 0;  // of the texts in `outgoing_` and the one being written
    bool accepted_ = false;
    bool ended_ = false;
    bool writing_ = false;
    bool finished_writing_ = false;  // a close or drop was sent: nothing may follow it
    bool dropped_ = false;
};

}  // namespace simhost::detail
