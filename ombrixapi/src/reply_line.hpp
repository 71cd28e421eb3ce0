#pragma once
// The line of requests waiting for replies and what arrives for nobody yet. Replies carry no
// request id: the k-th reply read goes to the k-th request written. Events queue up, or go to
// whoever awaits the next one. Kept apart from the socket so that pairing can be exercised
// with any sequence of messages.

#include "inbound_message.hpp"
#include "live_values_exchange.hpp"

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
///
/// The caller of a SetLiveParameterValues (which a plugin may send at every frame) is kept
/// as it is, not type-erased, and the Wait that served one serves the next.
class Wait {
public:
    /// Takes over `completion`; a cancellation of the caller's operation makes it give up.
    static std::shared_ptr<Wait> start(boost::asio::any_io_executor executor, Completion completion);
    /// The same for the caller of a SetLiveParameterValues, in `spare` when it waits for
    /// nobody and nothing else holds it (else in a new Wait, which then becomes `spare`).
    static std::shared_ptr<Wait> start(LiveValuesCompletion completion, std::shared_ptr<Wait>& spare);

    Wait(boost::asio::any_io_executor executor, Completion completion);
    explicit Wait(LiveValuesCompletion completion);

    bool settled() const { return !completion_ && !live_completion_; }
    bool given_up() const { return given_up_; }
    /// Whether the caller takes a plain "Response" without its JSON tree (`settle` with an
    /// empty object stands for it): the caller of a SetLiveParameterValues, which reads
    /// nothing of such a reply but its empty Data.
    bool takes_plain_response() const { return live_completion_.has_value(); }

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
    void watch_cancellation(const std::shared_ptr<Wait>& self, boost::asio::cancellation_slot slot);

    boost::asio::any_io_executor executor_;
    Completion completion_;                                 // any caller, or
    std::optional<LiveValuesCompletion> live_completion_;  // that of a SetLiveParameterValues
    boost::asio::cancellation_slot slot_;
    bool given_up_ = false;
};
using WaitPtr = std::shared_ptr<Wait>;

class ReplyLine {
public:
    /// A request whose message has been written: it takes the oldest unclaimed reply, or
    /// waits in line for the next one. Once the line has ended it fails at once.
    void enrol(const WaitPtr& request);
    /// Whether the reply read next goes to a request in line that takes a plain "Response"
    /// without its JSON tree (see Wait::takes_plain_response).
    bool next_takes_plain_response() const;
    /// A plain "Response" (is_plain_response) settles the oldest request in line, which takes
    /// one (next_takes_plain_response), without the reply's JSON tree.
    void receive_plain_response();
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
