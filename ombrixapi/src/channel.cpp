#include "channel.hpp"

#include "ombrixapi/errors.hpp"
#include "ombrixapi/log.hpp"
#include "ombrixapi/json_text.hpp"
#include "websocket_stream.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>

#include <optional>

namespace ombrixapi::detail {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::json::object;
constexpr auto tuple_awaitable = asio::as_tuple(asio::use_awaitable);

// One message to write and, for a request, the wait for its reply. The waiting coroutine
// sleeps on `wake`; whoever settles the request cancels the timer to wake it.
struct Outgoing {
    enum class Kind { request, close };

    Outgoing(asio::any_io_executor executor, Kind kind, std::string text)
        : kind(kind), text(std::move(text)), wake(executor, asio::steady_timer::time_point::max()) {}

    void settle(object reply_object) {
        reply = std::move(reply_object);
        settled = true;
        wake.cancel();
    }
    void settle(std::exception_ptr error) {
        failure = std::move(error);
        settled = true;
        wake.cancel();
    }

    Kind kind;
    std::string text;
    asio::steady_timer wake;
    bool settled = false;
    bool abandoned = false;  // the caller stopped waiting; its reply is discarded on arrival
    std::optional<object> reply;
    std::exception_ptr failure;
};
using OutgoingPtr = std::shared_ptr<Outgoing>;

class WebSocketChannel final : public Channel, public std::enable_shared_from_this<WebSocketChannel> {
public:
    explicit WebSocketChannel(const std::string& uri) : address_(parse_websocket_uri(uri)) {}

    bool has_websocket() const override { return state_ != State::fresh && state_ != State::opening; }
    std::deque<object>& event_queue() override { return events_; }

    asio::awaitable<object> exchange(std::string text) override {
        if (reader_failure_) std::rethrow_exception(reader_failure_);
        auto request = co_await enqueue(Outgoing::Kind::request, std::move(text));
        co_await wait_until_settled(request);
        if (request->failure) std::rethrow_exception(request->failure);
        co_return std::move(*request->reply);
    }

    asio::awaitable<void> close() override {
        if (state_ != State::open || close_requested_ || !stream_->is_open()) co_return;
        close_requested_ = true;
        auto closing = co_await enqueue(Outgoing::Kind::close, {});
        co_await wait_until_settled(closing);
        if (closing->failure) std::rethrow_exception(closing->failure);
    }

    // Cutting the TCP connection at once is safe wherever the client goes, even while its
    // event loop is being torn down; the host sees a lost connection.
    void abandon() override {
        if (state_ != State::open) return;
        boost::system::error_code ignored;
        beast::get_lowest_layer(*stream_).socket().close(ignored);
    }

private:
    enum class State { fresh, opening, open };

    asio::awaitable<OutgoingPtr> enqueue(Outgoing::Kind kind, std::string text) {
        const auto executor = co_await asio::this_coro::executor;
        auto item = std::make_shared<Outgoing>(executor, kind, std::move(text));
        outgoing_.push_back(item);
        if (state_ == State::fresh) {
            co_await open(executor);
        } else if (state_ == State::open) {
            start_writer();
        }
        co_return item;
    }

    // The first request opens the connection; requests made meanwhile wait in `outgoing_`
    // and share the outcome.
    asio::awaitable<void> open(asio::any_io_executor executor) {
        state_ = State::opening;
        stream_.emplace(executor);
        std::exception_ptr failure;
        try {
            co_await open_websocket(*stream_, address_);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            state_ = State::fresh;
            stream_.reset();
            for (auto& item : std::exchange(outgoing_, {})) item->settle(failure);
            std::rethrow_exception(failure);
        }
        state_ = State::open;
        asio::co_spawn(executor, read_messages(shared_from_this()), asio::detached);
        start_writer();
    }

    asio::awaitable<void> wait_until_settled(const OutgoingPtr& item) {
        if (!item->settled) {
            try {
                co_await item->wake.async_wait(tuple_awaitable);
            } catch (const boost::system::system_error&) {
                // Cancelled before the wait began: handled below like any cancellation.
            }
        }
        if (item->settled) co_return;
        // The caller was cancelled (its own time-out). A request already written keeps its
        // place in the line so its reply is discarded; one not yet written never leaves.
        item->abandoned = true;
        std::erase(outgoing_, item);
        throw boost::system::system_error(asio::error::operation_aborted);
    }

    void start_writer() {
        if (writing_ || outgoing_.empty()) return;
        writing_ = true;
        asio::co_spawn(stream_->get_executor(), write_messages(shared_from_this()), asio::detached);
    }

    // The single writer: messages leave whole and in order, and a request joins the line of
    // waiting requests the moment its write completes.
    static asio::awaitable<void> write_messages(std::shared_ptr<WebSocketChannel> self) {
        while (!self->outgoing_.empty()) {
            OutgoingPtr item = self->outgoing_.front();
            self->outgoing_.pop_front();
            if (item->kind == Outgoing::Kind::close) {
                co_await self->write_close(*item);
            } else {
                co_await self->write_request(item);
            }
        }
        self->writing_ = false;
    }

    asio::awaitable<void> write_request(const OutgoingPtr& item) {
        if (reader_failure_) {
            item->settle(reader_failure_);
            co_return;
        }
        auto [error, written] = co_await stream_->async_write(asio::buffer(item->text), tuple_awaitable);
        if (error) {
            item->settle(transport_failure(error, "write", closed_cleanly_));
            co_return;
        }
        if (reader_failure_) {
            item->settle(reader_failure_);
        } else if (!replies_.empty()) {
            hand_reply(*item, pop_front(replies_));
        } else {
            waiting_.push_back(item);
        }
    }

    // Beast's close takes over reading until the host's close frame arrives, so the reader
    // may end with a cancelled read; then the close decides how the connection ended.
    asio::awaitable<void> write_close(Outgoing& item) {
        auto [error] = co_await stream_->async_close(websocket::close_code::normal, tuple_awaitable);
        if (!error) closed_cleanly_ = is_clean_close_code(stream_->reason().code);
        const boost::system::error_code ending = error ? error : websocket::error::closed;
        auto failure = transport_failure(ending, error ? "close" : "read", closed_cleanly_);
        if (!reader_failure_) end_reader(ending.message(), failure);
        if (error) {
            item.settle(failure);
        } else {
            item.settle(object{});
        }
    }

    // The reader: sorts every message into the reply line or the event queue until the
    // connection ends or a message cannot be read; then fails every waiting request.
    static asio::awaitable<void> read_messages(std::shared_ptr<WebSocketChannel> self) {
        beast::flat_buffer buffer;
        for (;;) {
            auto [error, size] = co_await self->stream_->async_read(buffer, tuple_awaitable);
            if (error == asio::error::operation_aborted && self->close_requested_) co_return;
            if (error) {
                if (error == websocket::error::closed) {
                    // Beast answers a received close frame with the same code.
                    self->closed_cleanly_ = is_clean_close_code(self->stream_->reason().code);
                }
                self->end_reader(error.message(), transport_failure(error, "read", self->closed_cleanly_));
                co_return;
            }
            const auto data = buffer.cdata();
            const std::string_view text(static_cast<const char*>(data.data()), data.size());
            boost::system::error_code parse_error;
            boost::json::value message = boost::json::parse(text, parse_error);
            if (parse_error) {
                const std::string reason = "message is not JSON (" + parse_error.message() + ")";
                self->end_reader(reason, std::make_exception_ptr(WebSocketError("read: " + reason)));
                co_return;
            }
            if (!message.is_object()) {
                const std::string reason = "message is not a JSON object: " + to_json_text(message);
                self->end_reader(reason, std::make_exception_ptr(WebSocketError("read: " + reason)));
                co_return;
            }
            buffer.consume(size);
            self->sort_message(std::move(message.get_object()));
        }
    }

    void sort_message(object message) {
        const auto* type = message.if_contains("Type");
        const std::string_view kind = type && type->is_string() ? std::string_view(type->get_string()) : "";
        if (kind == "Response" || kind == "Error") {
            if (waiting_.empty()) {
                replies_.push_back(std::move(message));
            } else {
                OutgoingPtr request = pop_front(waiting_);
                hand_reply(*request, std::move(message));
            }
        } else if (kind == "Event") {
            events_.push_back(std::move(message));
        } else {
            log_line("Unknown message type: " + to_json_text(message));
        }
    }

    static void hand_reply(Outgoing& request, object reply) {
        if (!request.abandoned) request.settle(std::move(reply));
    }

    void end_reader(const std::string& reason, std::exception_ptr failure) {
        log_line("Error in response_handler: " + reason);
        reader_failure_ = std::move(failure);
        for (auto& request : std::exchange(waiting_, {})) request->settle(reader_failure_);
    }

    template <typename Queue>
    static typename Queue::value_type pop_front(Queue& queue) {
        auto front = std::move(queue.front());
        queue.pop_front();
        return front;
    }

    WebSocketAddress address_;
    std::optional<WebSocketStream> stream_;
    State state_ = State::fresh;
    bool writing_ = false;
    bool close_requested_ = false;
    bool closed_cleanly_ = false;
    std::exception_ptr reader_failure_;
    std::deque<OutgoingPtr> outgoing_;  // not yet written, in request order
    std::deque<OutgoingPtr> waiting_;   // written, waiting for their replies, in order
    std::deque<object> replies_;        // replies that arrived while no request waited
    std::deque<object> events_;
};

}  // namespace

std::shared_ptr<Channel> make_websocket_channel(const std::string& uri) {
    return std::make_shared<WebSocketChannel>(uri);
}

}  // namespace ombrixapi::detail
