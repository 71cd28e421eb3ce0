/*
 * Carries one WebSocket connection from its upgrade to its teardown. `run` completes the
 * handshake, starts the responder and then becomes the reader; the writer is started by `push`
 * when there is something to send and finishes when the queue is empty. The coroutines share the
 * queues, counters and flags without a lock, so the stream's executor must not run two of them at
 * once. They wake each other by cancelling timers, and a woken coroutine checks its condition
 * again. A failed read leads to `end`, which stops the rest.
 */
#include "plugin_session.hpp"

#include "plugin_upgrade.hpp"
#include "tuple_awaitable.hpp"

#include "ombrixapi/json_text.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

namespace simhost::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// A client that sends and never reads holds the host to these per connection.
constexpr std::size_t MAX_WAITING_REQUESTS = 64;
// Checked before a read, not before a push, so a large reply or a run of events can go past it;
// the reader then waits until enough has been sent.
constexpr std::size_t MAX_UNSENT_BYTES = 1 << 20;

}  // namespace

// The two timers set to `max` serve as signals: they do not expire in practice, so a wait ends
// when someone cancels it. They take their executor from `stream_`, which must therefore stay
// declared before them.
PluginSession::PluginSession(tcp::socket socket, ConnectionSlots::Slot slot, int id,
                             std::shared_ptr<SessionRegistry> registry)
    : stream_(std::move(socket)),
      slot_(std::move(slot)),
      id_(id),
      registry_(std::move(registry)),
      wake_(stream_.get_executor(), asio::steady_timer::time_point::max()),
      room_(stream_.get_executor(), asio::steady_timer::time_point::max()),
      pause_(stream_.get_executor()) {}

// `self` keeps the session alive for as long as the reader runs, which `read_requests` relies on,
// being a member coroutine. After a failed handshake `accepted_` is still false, so `end` does not
// report a close to the handler.
asio::awaitable<void> PluginSession::run(std::shared_ptr<PluginSession> self) {
    const bool accepted = co_await accept_plugin_upgrade(self->stream_);
    if (!accepted) {
        self->end();
        co_return;
    }
    self->accepted_ = true;
    asio::co_spawn(self->stream_.get_executor(), respond(self), asio::detached);
    co_await self->read_requests();
}

void PluginSession::push(Outgoing message) {
    if (ended_ || finished_writing_) return;
    unsent_bytes_ += message.text.size();
    outgoing_.push_back(std::move(message));
    // `writing_` is set before the spawn, so further pushes just queue and a second writer never
    // starts beside the first.
    if (!writing_) {
        writing_ = true;
        asio::co_spawn(stream_.get_executor(), write_messages(shared_from_this()), asio::detached);
    }
}

void PluginSession::drop_now() {
    dropped_ = true;
    finished_writing_ = true;
    // The message being written has already left `outgoing_`, and the writer subtracts it itself.
    // With 300 bytes in flight and 200 queued, the count goes from 500 to 300 here and to 0 there.
    for (const auto& message : outgoing_) unsent_bytes_ -= message.text.size();
    outgoing_.clear();
    boost::system::error_code ignored;
    auto& socket = beast::get_lowest_layer(stream_).socket();
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

bool PluginSession::has_room() const {
    // Both bounds are exclusive: 63 waiting requests allow one more read, 64 do not.
    return pending_.size() < MAX_WAITING_REQUESTS && unsent_bytes_ < MAX_UNSENT_BYTES;
}

void PluginSession::make_room() {
    if (has_room()) room_.cancel();
}

asio::awaitable<void> PluginSession::read_requests() {
    beast::flat_buffer buffer;
    for (;;) {
        while (!has_room() && !ended_) co_await room_.async_wait(tuple_awaitable);
        if (ended_) break;
        auto [error, size] = co_await stream_.async_read(buffer, tuple_awaitable);
        // Fetched after the wait, since the server may have stopped meanwhile and left no handler.
        RequestHandler* const handler = registry_->handler();
        if (error || !handler) break;
        const std::string text = beast::buffers_to_string(buffer.data());
        buffer.consume(size);
        pending_.push_back(handler->arrived(id_, text));
        // Does nothing when the responder is busy; it looks at `pending_` again before it sleeps.
        wake_.cancel();
    }
    end();
}

asio::awaitable<void> PluginSession::respond(std::shared_ptr<PluginSession> self) {
    for (;;) {
        while (self->pending_.empty() && !self->ended_) co_await self->wake_.async_wait(tuple_awaitable);
        if (self->ended_) co_return;
        Arrival arrival = std::move(self->pending_.front());
        // Taken off the queue before it is carried out, so a request held back does not count
        // among the waiting ones.
        self->pending_.pop_front();
        self->make_room();
        co_await self->carry_out(std::move(arrival));
    }
}

asio::awaitable<void> PluginSession::carry_out(Arrival arrival) {
    if (arrival.script && arrival.script->action == Script::Action::delay) {
        co_await pause(arrival.script->delay);
        // A delay only postpones: with the script cleared, the request goes on to the ordinary
        // answer below.
        arrival.script.reset();
    }
    // The pause may have outlasted the connection or the server, so both are checked again before
    // the handler is used.
    RequestHandler* const handler = registry_->handler();
    if (ended_ || !handler) co_return;
    if (arrival.script) {
        perform(*arrival.script);
        co_return;
    }
    Answer answer = handler->answer(id_, arrival.request);
    co_await pause(answer.delay);
    push({Outgoing::Kind::text, ombrixapi::to_json_text(answer.message)});
}

void PluginSession::perform(const Script& script) {
    switch (script.action) {
    case Script::Action::delay:
        break;
    case Script::Action::error:
        push({Outgoing::Kind::text, ombrixapi::to_json_text(error_reply(script.error_type, script.data))});
        break;
    case Script::Action::reply:
        push({Outgoing::Kind::text, ombrixapi::to_json_text(script.message)});
        break;
    case Script::Action::close_cleanly:
        // Close and drop go through the queue, so replies pushed earlier are sent first, unlike a
        // direct call of `drop_now`.
        push({Outgoing::Kind::close, {}});
        break;
    case Script::Action::drop_connection:
        push({Outgoing::Kind::drop, {}});
        break;
    case Script::Action::send_text:
        push({Outgoing::Kind::text, script.text});
        break;
    case Script::Action::no_reply:
        break;
    }
}

asio::awaitable<void> PluginSession::pause(std::chrono::milliseconds duration) {
    if (duration <= std::chrono::milliseconds::zero()) co_return;
    // Setting a new expiry cancels a wait in progress, so one timer is enough only because the
    // responder alone pauses, one request at a time.
    pause_.expires_after(duration);
    co_await pause_.async_wait(tuple_awaitable);
}

asio::awaitable<void> PluginSession::write_messages(std::shared_ptr<PluginSession> self) {
    while (!self->outgoing_.empty() && !self->ended_) {
        Outgoing message = std::move(self->outgoing_.front());
        self->outgoing_.pop_front();
        const std::size_t size = message.text.size();
        if (message.kind == Outgoing::Kind::drop) {
            self->drop_now();
            break;
        }
        boost::system::error_code error;
        if (message.kind == Outgoing::Kind::close) {
            // Set before the wait, so that whatever is pushed during the closing handshake is
            // discarded.
            self->finished_writing_ = true;
            std::tie(error) = co_await self->stream_.async_close(websocket::close_code::normal, tuple_awaitable);
        } else {
            self->stream_.text(true);
            std::tie(error, std::ignore) = co_await self->stream_.async_write(asio::buffer(message.text), tuple_awaitable);
        }
        // Subtracted once the write is over, so a text in flight still counts against the limit.
        self->unsent_bytes_ -= size;
        self->make_room();
        if (error) break;
    }
    self->writing_ = false;
}

void PluginSession::end() {
    if (ended_) return;
    // Set before the cancels, so the coroutines they wake see it and leave their loops; it also
    // makes a second call harmless.
    ended_ = true;
    wake_.cancel();
    room_.cancel();
    pause_.cancel();
    boost::system::error_code ignored;
    beast::get_lowest_layer(stream_).socket().close(ignored);
    registry_->forget(id_);
    RequestHandler* const handler = registry_->handler();
    if (handler && accepted_) handler->closed(id_);
}

}  // namespace simhost::detail
