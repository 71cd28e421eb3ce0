#include "channel.hpp"

#include "inbound_message.hpp"
#include "loop_shutdown.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/json_text.hpp"
#include "ombrixapi/log.hpp"
#include "ombrixapi/printable_text.hpp"
#include "reply_line.hpp"
#include "websocket_stream.hpp"

#include <boost/asio/async_result.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <optional>

namespace ombrixapi::detail {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::json::object;
using Clock = std::chrono::steady_clock;
using Signature = void(std::exception_ptr, object);

// A message waiting for the writer: a request, or the closing handshake.
struct Outgoing {
    WaitPtr wait;
    std::string text;
    bool is_close = false;
    bool reusable_text = false;  // the buffer goes back for the next SetLiveParameterValues
};

// Everything runs on the thread of the client's event loop and completes through callbacks:
// an exchange costs one write and one read completion, and no task or timer of its own.
// Callers resumed from a callback may use the channel again at once, so every callback
// brings the channel's state up to date before it completes anybody.
class WebSocketChannel final : public Channel,
                               public LoopShutdown::Participant,
                               public std::enable_shared_from_this<WebSocketChannel> {
public:
    WebSocketChannel(const std::string& uri, AddressOrder order) : address_(parse_websocket_uri(uri)) {
        address_.order = order;
    }

    bool has_websocket() const override { return state_ == State::open; }
    std::exception_ptr ended() const override { return line_.ended(); }
    std::deque<object>& event_queue() override { return line_.events(); }

    asio::awaitable<object> exchange(std::string text) override {
        return asio::async_initiate<const asio::use_awaitable_t<>&, Signature>(
            [self = shared_from_this()](auto completion, std::string text) {
                self->start_exchange(std::move(completion), std::move(text));
            },
            asio::use_awaitable, std::move(text));
    }

    asio::awaitable<object> exchange_live_values(std::string text, LiveValuesRequest request) override {
        return asio::async_initiate<const asio::use_awaitable_t<>&, Signature>(
            [self = shared_from_this()](AwaitingCaller caller, std::string text, LiveValuesRequest request) {
                LiveValuesCompletion completion(std::move(caller), std::move(request));
                auto executor = completion.get_executor();
                self->watch_deadline(executor);
                self->queue(Wait::start(std::move(completion), self->spare_live_wait_), std::move(text), true,
                            std::move(executor));
            },
            asio::use_awaitable, std::move(text), std::move(request));
    }

    std::string reusable_text() override {
        std::string text = std::exchange(spare_text_, std::string());
        text.clear();
        return text;
    }

    asio::awaitable<object> next_event() override {
        return asio::async_initiate<const asio::use_awaitable_t<>&, Signature>(
            [self = shared_from_this()](auto completion) {
                auto wait = self->start_wait(std::move(completion));
                self->line_.await_event(wait);
            },
            asio::use_awaitable);
    }

    asio::awaitable<void> close() override {
        // Not a coroutine, since the lambda holds the channel: see docs/compiler-notes.md.
        return asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr)>(
            [self = shared_from_this()](auto completion) { self->start_close_wait(std::move(completion)); },
            asio::use_awaitable);
    }

    void expires_at(Clock::time_point deadline) override {
        deadline_ = deadline;
        if (timer_) arm_deadline();
    }

    // Cutting the TCP connection at once is safe wherever the client goes, even while its
    // event loop is being torn down; the host sees a lost connection.
    void abandon() override {
        abandoned_ = true;
        if (timer_) timer_->cancel();
        const auto gone = std::make_exception_ptr(WebSocketError("the client was destroyed"));
        for (auto& item : std::exchange(outgoing_, {})) item.wait->settle_later(gone);
        if (!line_.ended()) line_.end(gone, false);
        if (stream_) {
            boost::system::error_code ignored;
            beast::get_lowest_layer(*stream_).socket().close(ignored);
        }
    }

    void drop_waits() override {
        for (auto& item : std::exchange(outgoing_, {})) item.wait->drop();
        line_.drop_waits();
    }

private:
    enum class State { fresh, opening, open };

    template <typename CompletionHandler>
    WaitPtr start_wait(CompletionHandler completion) {
        auto executor = asio::get_associated_executor(completion);
        watch_deadline(executor);
        return Wait::start(std::move(executor), std::move(completion));
    }

    // The deadline's timer is made on the executor of the first wait.
    void watch_deadline(const asio::any_io_executor& executor) {
        if (!timer_) {
            timer_.emplace(executor);
            LoopShutdown::enrol(executor, weak_from_this());
        }
        if (deadline_ != Clock::time_point::max()) arm_deadline();
    }

    template <typename CompletionHandler>
    void start_exchange(CompletionHandler completion, std::string text) {
        auto executor = asio::get_associated_executor(completion);
        queue(start_wait(std::move(completion)), std::move(text), false, std::move(executor));
    }

    void queue(WaitPtr wait, std::string text, bool reusable_text, asio::any_io_executor executor) {
        if (line_.ended() || abandoned_) {
            wait->settle_later(line_.ended());
            return;
        }
        outgoing_.push_back({std::move(wait), std::move(text), false, reusable_text});
        if (state_ == State::fresh) {
            open(std::move(executor));
        } else if (state_ == State::open) {
            write_next();
        }
    }

    template <typename CompletionHandler>
    void start_close_wait(CompletionHandler completion) {
        auto executor = asio::get_associated_executor(completion);
        // Completes the close's caller with only its failure.
        auto finish = [completion = std::move(completion)](std::exception_ptr failure, object) mutable {
            std::move(completion)(failure);
        };
        WaitPtr wait = start_wait(asio::bind_executor(executor, std::move(finish)));
        if (state_ != State::open || close_requested_ || !stream_->is_open()) {
            wait->settle_later(nullptr);  // nothing open to close
            return;
        }
        close_requested_ = true;
        outgoing_.push_back({std::move(wait), {}, true});
        write_next();
    }

    // The first request opens the connection (the only task a client starts); requests
    // made meanwhile wait in `outgoing_` and share the outcome.
    void open(asio::any_io_executor executor) {
        state_ = State::opening;
        stream_.emplace(executor);
        asio::co_spawn(executor, open_websocket(*stream_, address_),
                       [self = shared_from_this()](std::exception_ptr failure) { self->opened(failure); });
    }

    void opened(std::exception_ptr failure) {
        if (abandoned_) return;
        if (failure) {
            // The client stays new: its next request tries again.
            state_ = State::fresh;
            stream_.reset();
            for (auto& item : std::exchange(outgoing_, {})) item.wait->settle(failure);
            return;
        }
        state_ = State::open;
        read_next();
        write_next();
    }

    // The single writer: messages leave whole and in order, and a request joins the line of
    // waiting requests the moment its write completes.
    void write_next() {
        if (writing_ || state_ != State::open) return;
        // A request whose caller gave up before it was written never leaves.
        while (!outgoing_.empty() && outgoing_.front().wait->given_up()) outgoing_.pop_front();
        if (outgoing_.empty()) return;
        if (outgoing_.front().is_close) {
            start_close();
            return;
        }
        if (line_.ended()) {
            for (auto& item : std::exchange(outgoing_, {})) item.wait->settle(line_.ended());
            return;
        }
        writing_ = true;
        stream_->async_write(asio::buffer(outgoing_.front().text),
                             [self = shared_from_this()](boost::system::error_code error, std::size_t) {
                                 self->written(error);
                             });
    }

    void written(boost::system::error_code error) {
        if (abandoned_) return;
        writing_ = false;
        Outgoing sent = std::move(outgoing_.front());
        outgoing_.pop_front();
        write_next();
        if (sent.reusable_text && sent.text.capacity() > spare_text_.capacity()) spare_text_ = std::move(sent.text);
        if (error) {
            sent.wait->settle(transport_failure(error, "write", closed_cleanly_));
        } else {
            line_.enrol(sent.wait);
        }
    }

    // Beast's close takes over reading until the host's close frame arrives, so the reader
    // may end with a cancelled read; then the close decides how the connection ended.
    void start_close() {
        writing_ = true;
        stream_->async_close(websocket::close_code::normal,
                             [self = shared_from_this()](boost::system::error_code error) { self->closed(error); });
    }

    void closed(boost::system::error_code error) {
        if (abandoned_) return;
        writing_ = false;
        Outgoing closing = std::move(outgoing_.front());
        outgoing_.pop_front();
        if (error == asio::error::operation_aborted && timed_out_) error = beast::error::timeout;
        if (!error) closed_cleanly_ = is_clean_close_code(stream_->reason().code);
        const boost::system::error_code ending = error ? error : websocket::error::closed;
        auto failure = transport_failure(ending, error ? "close" : "read", closed_cleanly_);
        if (!line_.ended()) end_reader(ending.message(), failure);
        write_next();
        closing.wait->settle(error ? failure : nullptr);
    }

    // The reader: sorts every message into the reply line or the event queue until the
    // connection ends or a message cannot be read; then fails every waiting request.
    void read_next() {
        stream_->async_read(buffer_, [self = shared_from_this()](boost::system::error_code error, std::size_t size) {
            self->read(error, size);
        });
    }

    void read(boost::system::error_code error, std::size_t size) {
        if (abandoned_) return;  // the client let go of this connection: nothing to say
        if (error == asio::error::operation_aborted && close_requested_) return;
        // The connection already failed; reads that complete from what was buffered are dropped.
        if (overflowed_) return;
        // Beast tells a time-out to the first operation to notice it, the reader here; a
        // close waiting behind it then sees only a cancelled operation.
        if (error == beast::error::timeout) timed_out_ = true;
        if (error) {
            // Beast answers a received close frame with the same code.
            if (error == websocket::error::closed) closed_cleanly_ = is_clean_close_code(stream_->reason().code);
            end_reader(error.message(), transport_failure(error, "read", closed_cleanly_));
            return;
        }
        const auto data = buffer_.cdata();
        const std::string_view text(static_cast<const char*>(data.data()), data.size());
        // The reply to a SetLiveParameterValues is almost always plain: it is told from its
        // text alone, without a JSON tree.
        if (line_.next_takes_plain_response() && is_plain_response(text)) {
            buffer_.consume(size);
            read_next();
            line_.receive_plain_response();
            return;
        }
        std::optional<InboundMessage> message;
        try {
            message = read_message(text);
        } catch (const UnreadableMessage& unreadable) {
            end_reader(unreadable.what(), std::make_exception_ptr(WebSocketError(std::string("read: ") + unreadable.what())));
            return;
        }
        buffer_.consume(size);
        // Read on before handing the message over: whoever it resumes may close the client.
        read_next();
        if (message->kind == InboundMessage::Kind::unknown) {
            log_line("Unknown message type: " + cut_to_bytes(to_json_text(message->object), LOGGED_TEXT_LIMIT));
        } else if (auto overflow = line_.receive(std::move(*message))) {
            overflowed_ = true;
            end_reader(*overflow, std::make_exception_ptr(WebSocketError("read: " + *overflow)));
            boost::system::error_code ignored;
            beast::get_lowest_layer(*stream_).socket().close(ignored);
        }
    }

    void end_reader(const std::string& reason, std::exception_ptr failure) {
        log_line("Error in response_handler: " + printable_in_log(reason));
        line_.end(std::move(failure));
    }

    // One timer serves every deadline of the client: it is set again only when a deadline
    // comes before the one it waits for, and re-armed when it fires early.
    void arm_deadline() {
        if (abandoned_ || deadline_ == Clock::time_point::max()) return;
        if (timer_waiting_ && timer_->expiry() <= deadline_) return;
        timer_->expires_at(deadline_);
        timer_waiting_ = true;
        timer_->async_wait([self = shared_from_this()](boost::system::error_code error) {
            if (error) return;  // replaced by an earlier deadline, or abandoned
            self->timer_waiting_ = false;
            self->deadline_passed();
        });
    }

    void deadline_passed() {
        if (deadline_ == Clock::time_point::max()) return;
        if (Clock::now() < deadline_) {
            arm_deadline();
            return;
        }
        deadline_ = Clock::time_point::max();
        const auto timeout = std::make_exception_ptr(TimeoutError("still waiting when the client's deadline passed"));
        // Requests not yet written give up and never leave; the one being written and those
        // in line keep their places, so their replies are dropped when they come.
        const auto outgoing = outgoing_;
        for (const auto& item : outgoing) item.wait->give_up(timeout, true);
        line_.expire(timeout);
    }

    WebSocketAddress address_;
    std::optional<WebSocketStream> stream_;
    beast::flat_buffer buffer_;
    State state_ = State::fresh;
    bool writing_ = false;
    bool close_requested_ = false;
    bool closed_cleanly_ = false;
    bool abandoned_ = false;
    bool timed_out_ = false;   // Beast's closing handshake time-out passed
    bool overflowed_ = false;  // a queue of the reply line was full: the connection failed
    std::deque<Outgoing> outgoing_;  // not yet written, in request order
    ReplyLine line_;
    std::string spare_text_;  // for the next SetLiveParameterValues
    WaitPtr spare_live_wait_;
    std::optional<asio::steady_timer> timer_;
    bool timer_waiting_ = false;
    Clock::time_point deadline_ = Clock::time_point::max();
};

}  // namespace

std::shared_ptr<Channel> make_websocket_channel(const std::string& uri, AddressOrder order) {
    return std::make_shared<WebSocketChannel>(uri, order);
}

}  // namespace ombrixapi::detail
