#pragma once
// The line of requests waiting for replies and what arrives for nobody yet. Replies carry no
// request id: the k-th reply read goes to the k-th request written. Events queue up, or go to
// whoever awaits the next one. Kept apart from the socket so that pairing can be exercised
// with any sequence of messages.

#include "inbound_message.hpp"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/json/object.hpp>

#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace ombrixapi::detail {

/// How a wait completes: its object (a request's reply, or an event), or a failure.
using Completion = boost::asio::any_completion_handler<void(std::exception_ptr, boost::json::object)>;

/// One caller waiting for an object, settled exactly once. A caller can give up (its
/// operation is cancelled, or the client's deadline passes); a request that gave up keeps
/// its place in the line, so that the reply meant for it is taken and dropped.
class Wait {
public:
    /// Takes over `completion`; a cancellation of the caller's operation makes it give up.
    static std::shared_ptr<Wait> start(boost::asio::any_io_executor executor, Completion completion);

    Wait(boost::asio::any_io_executor executor, Completion completion);

    bool settled() const { return !completion_; }
    bool given_up() const { return given_up_; }

    /// Completes the caller now, from the handler that is running (never from the start of
    /// the caller's own operation, which must not complete inside its initiation).
    void settle(std::exception_ptr failure, boost::json::object object = {});
    /// Completes the caller through its executor, for code that must not run it inline.
    void settle_later(std::exception_ptr failure, boost::json::object object = {});
    /// The caller stops waiting: it fails now with `why` (later when `now` is false).
    void give_up(std::exception_ptr why, bool now);
    /// The event loop is shutting down: the caller is destroyed without being completed, as
    /// the loop's own pending operations are.
    void drop();

private:
    boost::asio::any_io_executor executor_;
    Completion completion_;
    boost::asio::cancellation_slot slot_;
    bool given_up_ = false;
};
using WaitPtr = std::shared_ptr<Wait>;

class ReplyLine {
public:
    /// A request whose message has been written: it takes the oldest unclaimed reply, or
    /// waits in line for the next one. Once the line has ended it fails at once.
    void enrol(const WaitPtr& request);
    /// A reply settles the oldest request in line (one that gave up drops it), or waits for
    /// the next request to enrol; an event settles the oldest event wait or joins the queue.
    /// Returns why the message could not be kept when a queue is full (`MAX_UNREAD_EVENTS`,
    /// `MAX_STRAY_REPLIES`): the connection must then fail, and the message is dropped.
    std::optional<std::string> receive(InboundMessage message);
    /// Waits for the next event: a queued one settles it at once (later, through its executor).
    void await_event(const WaitPtr& wait);
    /// The connection has ended: every request in line and every event wait fails with
    /// `failure` (now, or later through their executors), and so does every later one.
    void end(std::exception_ptr failure, bool now = true);
    /// The deadline has passed: every request in line and every event wait gives up.
    void expire(std::exception_ptr timeout);
    /// The event loop is shutting down: every request in line and every event wait is
    /// dropped (see `Wait::drop`).
    void drop_waits();

    /// Why the line ended; empty while it has not.
    const std::exception_ptr& ended() const { return ended_; }
    /// Events nobody has taken yet, oldest first.
    std::deque<boost::json::object>& events() { return events_; }

private:
    std::deque<WaitPtr> requests_;                // written, waiting for their replies, in order
    std::deque<boost::json::object> replies_;     // replies that arrived while no request waited
    std::deque<boost::json::object> events_;
    std::deque<WaitPtr> event_waits_;
    std::exception_ptr ended_;
};

}  // namespace ombrixapi::detail
