// The WebSocket server of the simulated host (Boost.Beast). Each connection runs three
// coroutines: the reader hands arriving requests to the handler and queues them; the
// responder answers the queue one request at a time, so replies keep arrival order even
// when one is held back; the writer sends the write queue one message at a time, as
// Beast allows one outstanding write, and replies, events and scripted messages share it.
//
// A connection's memory is bounded: the reader stops while too many requests wait for their
// turn or too many reply bytes wait to be sent, so a client that never reads its replies
// fills its own socket buffers, not the host.

#include "server.hpp"

#include "ombrixapi/json_text.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <map>
#include <vector>

namespace simhost::detail {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
constexpr auto tuple_awaitable = asio::as_tuple(asio::use_awaitable);

// How long the acceptor rests after a failed accept (out of descriptors, say) before it
// tries again, so it does not spin.
constexpr auto ACCEPT_RETRY_PAUSE = std::chrono::milliseconds(50);

// A client that sends and never reads holds the host to these per connection.
constexpr std::size_t MAX_WAITING_REQUESTS = 64;
constexpr std::size_t MAX_UNSENT_BYTES = 1 << 20;

// How long the opening HTTP request may take, as Beast suggests for the handshake.
constexpr auto HANDSHAKE_TIMEOUT = std::chrono::seconds(30);

struct Outgoing {
    enum class Kind { text, close, drop };
    Kind kind;
    std::string text;
};

class Session;

}  // namespace

struct Server::Core {
    Core(asio::any_io_executor executor, RequestHandler& handler) : acceptor(executor), handler(&handler) {}

    tcp::acceptor acceptor;
    RequestHandler* handler;  // null once stopped
    std::map<int, std::shared_ptr<Session>> sessions;
    int last_connection = 0;
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, int id, std::shared_ptr<Server::Core> core)
        : stream_(std::move(socket)),
          id_(id),
          core_(std::move(core)),
          wake_(stream_.get_executor(), asio::steady_timer::time_point::max()),
          room_(stream_.get_executor(), asio::steady_timer::time_point::max()),
          pause_(stream_.get_executor()) {}

    bool open() const { return accepted_ && !ended_ && !dropped_; }

    static asio::awaitable<void> run(std::shared_ptr<Session> self) {
        const bool accepted = co_await accept(self);
        if (!accepted) {
            self->end();
            co_return;
        }
        self->accepted_ = true;
        asio::co_spawn(self->stream_.get_executor(), respond(self), asio::detached);
        co_await self->read_requests();
    }

    void push(Outgoing message) {
        if (ended_ || finished_writing_) return;
        unsent_bytes_ += message.text.size();
        outgoing_.push_back(std::move(message));
        if (!writing_) {
            writing_ = true;
            asio::co_spawn(stream_.get_executor(), write_messages(shared_from_this()), asio::detached);
        }
    }

    void drop_now() {
        dropped_ = true;
        finished_writing_ = true;
        for (const auto& message : outgoing_) unsent_bytes_ -= message.text.size();
        outgoing_.clear();
        boost::system::error_code ignored;
        auto& socket = beast::get_lowest_layer(stream_).socket();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

private:
    // Browsers send an Origin with every WebSocket upgrade and let any web page open one to
    // a loopback address; plugins send none. Refusing those keeps web pages off the host.
    static asio::awaitable<bool> accept(std::shared_ptr<Session> self) {
        beast::flat_buffer buffer;
        beast::http::request<beast::http::empty_body> request;
        auto& tcp = beast::get_lowest_layer(self->stream_);
        tcp.expires_after(HANDSHAKE_TIMEOUT);
        auto [read_error, ignored_size] = co_await beast::http::async_read(tcp, buffer, request, tuple_awaitable);
        if (read_error) co_return false;
        if (websocket::is_upgrade(request) && request.count(beast::http::field::origin) != 0) {
            beast::http::response<beast::http::string_body> refusal(beast::http::status::forbidden, request.version());
            refusal.set(beast::http::field::content_type, "text/plain");
            refusal.body() = "WebSocket connections from web pages are refused.\n";
            refusal.keep_alive(false);
            refusal.prepare_payload();
            co_await beast::http::async_write(tcp, refusal, tuple_awaitable);
            co_return false;
        }
        tcp.expires_never();
        self->stream_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        auto [error] = co_await self->stream_.async_accept(request, tuple_awaitable);
        co_return !error;
    }

    bool has_room() const { return pending_.size() < MAX_WAITING_REQUESTS && unsent_bytes_ < MAX_UNSENT_BYTES; }

    void make_room() {
        if (has_room()) room_.cancel();
    }

    asio::awaitable<void> read_requests() {
        beast::flat_buffer buffer;
        for (;;) {
            while (!has_room() && !ended_) co_await room_.async_wait(tuple_awaitable);
            if (ended_) break;
            auto [error, size] = co_await stream_.async_read(buffer, tuple_awaitable);
            if (error || !core_->handler) break;
            const std::string text = beast::buffers_to_string(buffer.data());
            buffer.consume(size);
            pending_.push_back(core_->handler->arrived(id_, text));
            wake_.cancel();
        }
        end();
    }

    static asio::awaitable<void> respond(std::shared_ptr<Session> self) {
        for (;;) {
            while (self->pending_.empty() && !self->ended_) co_await self->wake_.async_wait(tuple_awaitable);
            if (self->ended_) co_return;
            Arrival arrival = std::move(self->pending_.front());
            self->pending_.pop_front();
            self->make_room();
            co_await self->carry_out(std::move(arrival));
        }
    }

    asio::awaitable<void> carry_out(Arrival arrival) {
        if (arrival.script && arrival.script->action == Script::Action::delay) {
            co_await pause(arrival.script->delay);
            arrival.script.reset();
        }
        if (ended_ || !core_->handler) co_return;
        if (arrival.script) {
            perform(*arrival.script);
            co_return;
        }
        Answer answer = core_->handler->answer(id_, arrival.request);
        co_await pause(answer.delay);
        push({Outgoing::Kind::text, ombrixapi::to_json_text(answer.message)});
    }

    void perform(const Script& script) {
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

    asio::awaitable<void> pause(std::chrono::milliseconds duration) {
        if (duration <= std::chrono::milliseconds::zero()) co_return;
        pause_.expires_after(duration);
        co_await pause_.async_wait(tuple_awaitable);
    }

    static asio::awaitable<void> write_messages(std::shared_ptr<Session> self) {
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
                self->finished_writing_ = true;
                std::tie(error) = co_await self->stream_.async_close(websocket::close_code::normal, tuple_awaitable);
            } else {
                self->stream_.text(true);
                std::tie(error, std::ignore) =
                    co_await self->stream_.async_write(asio::buffer(message.text), tuple_awaitable);
            }
            self->unsent_bytes_ -= size;
            self->make_room();
            if (error) break;
        }
        self->writing_ = false;
    }

    void end() {
        if (ended_) return;
        ended_ = true;
        wake_.cancel();
        room_.cancel();
        pause_.cancel();
        boost::system::error_code ignored;
        beast::get_lowest_layer(stream_).socket().close(ignored);
        core_->sessions.erase(id_);
        if (core_->handler && accepted_) core_->handler->closed(id_);
    }

    websocket::stream<beast::tcp_stream> stream_;
    int id_;
    std::shared_ptr<Server::Core> core_;
    asio::steady_timer wake_;   // the responder sleeps on it; cancelled when a request arrives
    asio::steady_timer room_;   // the reader sleeps on it while the connection is full
    asio::steady_timer pause_;  // a reply held back
    std::deque<Arrival> pending_;
    std::deque<Outgoing> outgoing_;
    std::size_t unsent_bytes_ = 0;  // of the texts in `outgoing_` and the one being written
    bool accepted_ = false;
    bool ended_ = false;
    bool writing_ = false;
    bool finished_writing_ = false;  // a close or drop was sent: nothing may follow it
    bool dropped_ = false;
};

asio::awaitable<void> accept_connections(std::shared_ptr<Server::Core> core) {
    for (;;) {
        auto [error, socket] = co_await core->acceptor.async_accept(tuple_awaitable);
        if (!core->acceptor.is_open()) co_return;
        if (error) {
            asio::steady_timer rest(core->acceptor.get_executor(), ACCEPT_RETRY_PAUSE);
            co_await rest.async_wait(tuple_awaitable);
            continue;
        }
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        const int id = ++core->last_connection;
        auto session = std::make_shared<Session>(std::move(socket), id, core);
        core->sessions.emplace(id, session);
        asio::co_spawn(core->acceptor.get_executor(), Session::run(session), asio::detached);
    }
}

template <typename Action>
void for_each_open(const Server::Core& core, Action action) {
    std::vector<std::shared_ptr<Session>> open;
    for (const auto& [id, session] : core.sessions)
        if (session->open()) open.push_back(session);
    for (const auto& session : open) action(*session);
}

}  // namespace

Server::Server(asio::any_io_executor executor, const std::string& address, std::uint16_t port, RequestHandler& handler)
    : core_(std::make_shared<Core>(executor, handler)) {
    const tcp::endpoint endpoint(asio::ip::make_address(address), port);
    core_->acceptor.open(endpoint.protocol());
    core_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    core_->acceptor.bind(endpoint);
    core_->acceptor.listen();
    port_ = core_->acceptor.local_endpoint().port();
    asio::co_spawn(executor, accept_connections(core_), asio::detached);
}

Server::~Server() { stop(); }

void Server::stop() {
    core_->handler = nullptr;
    boost::system::error_code ignored;
    core_->acceptor.close(ignored);
    for (const auto& [id, session] : std::exchange(core_->sessions, {})) session->drop_now();
}

void Server::send(int connection, std::string text) {
    const auto found = core_->sessions.find(connection);
    if (found != core_->sessions.end() && found->second->open()) found->second->push({Outgoing::Kind::text, std::move(text)});
}

void Server::send_to_all(const std::string& text) {
    for_each_open(*core_, [&](Session& session) { session.push({Outgoing::Kind::text, text}); });
}

void Server::close_all() {
    for_each_open(*core_, [](Session& session) { session.push({Outgoing::Kind::close, {}}); });
}

void Server::drop_all() {
    for_each_open(*core_, [](Session& session) { session.drop_now(); });
}

std::size_t Server::open_connections() const {
    std::size_t count = 0;
    for (const auto& [id, session] : core_->sessions) count += session->open() ? 1 : 0;
    return count;
}

}  // namespace simhost::detail
