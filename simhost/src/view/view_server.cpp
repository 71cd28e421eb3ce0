// The live view's web server: a listener on 127.0.0.1, and one coroutine per connection
// that answers HTTP requests until the page's update channel takes the connection over.

#include "view/view_server.hpp"

#include "connection_slots.hpp"
#include "listener.hpp"
#include "tuple_awaitable.hpp"
#include "view/view_page.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace simhost::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// A connection that sends no request for this long is closed, so idle ones do not pile up.
constexpr auto IDLE_LIMIT = std::chrono::seconds(30);
// Each open page holds an update while it is written: a few tabs are all a user needs.
constexpr std::size_t MOST_PAGES = 8;
// Connections of any kind, open pages among them.
constexpr std::size_t MOST_CONNECTIONS = 32;
// The page's own requests have no body; this bounds what a stray client can make us hold.
constexpr std::uint64_t LONGEST_BODY = 4096;
// The page keeps the buttons from being used inside another site's frame, and fetches
// nothing from anywhere but here.
constexpr const char* PAGE_POLICY =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; connect-src 'self'; "
    "frame-ancestors 'none'";

class HttpConnection;

}  // namespace

struct ViewServer::Core : std::enable_shared_from_this<Core> {
    Core(asio::any_io_executor connection_executor, ViewState& view_state, ViewHooks view_hooks)
        : executor(std::move(connection_executor)), state(&view_state), hooks(std::move(view_hooks)) {}

    void serve(tcp::socket socket, ConnectionSlots::Slot slot);

    void wake_pages() {
        std::erase_if(pages, [](const std::weak_ptr<PageChannel>& page) { return page.expired(); });
        for (const auto& page : pages)
            if (const auto open = page.lock()) open->wake();
    }

    asio::any_io_executor executor;
    ViewState* state;  // null once stopped
    ViewHooks hooks;
    std::uint16_t port = 0;
    std::map<int, std::weak_ptr<HttpConnection>> connections;
    int last_connection = 0;
    std::vector<std::weak_ptr<PageChannel>> pages;
    ConnectionSlots page_slots{MOST_PAGES};
    std::optional<Listener> listener;  // calls `serve` until it stops
};

namespace {

bool from_own_origin(const http::request<http::string_body>& request, std::uint16_t port) {
    const std::string_view origin = request[http::field::origin];
    const std::string suffix = ":" + std::to_string(port);
    return origin == "http://127.0.0.1" + suffix || origin == "http://localhost" + suffix;
}

// A request that reached the view under a name of its own: the loopback addresses and
// localhost with the view's port. Another name (one an attacker's DNS turned to 127.0.0.1)
// is not the view's, so its page is not served there.
bool names_this_view(const http::request<http::string_body>& request, std::uint16_t port) {
    const std::string_view host = request[http::field::host];
    const std::string suffix = ":" + std::to_string(port);
    for (const std::string name : {"127.0.0.1", "localhost", "[::1]"}) {
        // A browser leaves the port out when it is HTTP's own.
        if (beast::iequals(host, name + suffix) || (port == 80 && beast::iequals(host, name))) return true;
    }
    return false;
}

std::string_view path_of(std::string_view target) { return target.substr(0, target.find('?')); }

http::response<http::string_body> response_to(const http::request<http::string_body>& request, http::status status,
                                              std::string_view content_type, std::string body) {
    http::response<http::string_body> response(status, request.version());
    response.set(http::field::content_type, content_type);
    // Browsers take each answer as the type it names, and tell no other site the page's address.
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Referrer-Policy", "no-referrer");
    response.keep_alive(request.keep_alive());
    response.body() = std::move(body);
    response.prepare_payload();
    return response;
}

http::response<http::string_body> plain_response(const http::request<http::string_body>& request,
                                                 http::status status, std::string text) {
    return response_to(request, status, "text/plain; charset=utf-8", std::move(text));
}

http::response<http::string_body> answer(const http::request<http::string_body>& request, std::uint16_t port) {
    if (!names_this_view(request, port))
        return plain_response(request, http::status::misdirected_request, "not a name of this live view\n");
    if (path_of(request.target()) != "/") return plain_response(request, http::status::not_found, "not found\n");
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        auto refusal = plain_response(request, http::status::method_not_allowed, "only GET and HEAD\n");
        refusal.set(http::field::allow, "GET, HEAD");
        return refusal;
    }
    auto response = response_to(request, http::status::ok, "text/html; charset=utf-8", std::string(view_page()));
    response.set(http::field::cache_control, "no-store");
    response.set("Content-Security-Policy", PAGE_POLICY);
    if (request.method() == http::verb::head) response.body().clear();
    return response;
}

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    /// `slot` is held until the connection ends, or its page if it becomes one.
    HttpConnection(tcp::socket socket, ConnectionSlots::Slot slot, int id, std::shared_ptr<ViewServer::Core> core)
        : stream_(std::move(socket)), slot_(std::move(slot)), id_(id), core_(std::move(core)) {}

    static asio::awaitable<void> run(std::shared_ptr<HttpConnection> self) {
        co_await self->serve();
        self->close();
    }

    void close() {
        if (closed_) return;
        closed_ = true;
        boost::system::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
        core_->connections.erase(id_);
    }

private:
    asio::awaitable<void> serve() {
        beast::flat_buffer buffer;
        for (;;) {
            http::request_parser<http::string_body> parser;
            parser.body_limit(LONGEST_BODY);
            stream_.expires_after(IDLE_LIMIT);
            auto [error, size] = co_await http::async_read(stream_, buffer, parser, tuple_awaitable);
            if (closed_ || !core_->state) co_return;
            if (error) {
                // Text that is not HTTP gets told so; a connection that ended or idled just ends.
                if (error.category() == http::make_error_code(http::error::bad_target).category() &&
                    error != http::error::end_of_stream) {
                    const http::request<http::string_body> unreadable;
                    auto refusal = plain_response(unreadable, http::status::bad_request, "not an HTTP request\n");
                    co_await respond(std::move(refusal));
                }
                co_return;
            }
            http::request<http::string_body> request = parser.release();
            if (names_this_view(request, core_->port) && beast::websocket::is_upgrade(request) &&
                path_of(request.target()) == "/updates") {
                co_await open_update_channel(std::move(request));
                co_return;
            }
            auto response = answer(request, core_->port);
            const bool answered = co_await respond(std::move(response));
            if (!answered || !request.keep_alive()) co_return;
        }
    }

    asio::awaitable<bool> respond(http::response<http::string_body> response) {
        stream_.expires_after(IDLE_LIMIT);
        auto [error, size] = co_await http::async_write(stream_, response, tuple_awaitable);
        co_return !error && !closed_;
    }

    asio::awaitable<void> open_update_channel(http::request<http::string_body> request) {
        if (!from_own_origin(request, core_->port)) {
            core_->hooks.log("live view: refused an update channel asked for by a page of another origin");
            auto refusal = plain_response(request, http::status::forbidden, "only the live view's own page may connect\n");
            refusal.keep_alive(false);
            co_await respond(std::move(refusal));
            co_return;
        }
        // Held until the page goes.
        std::optional<ConnectionSlots::Slot> page_slot = core_->page_slots.take();
        if (!page_slot) {
            if (core_->page_slots.first_refusal())
                core_->hooks.log("live view: refused a page: " + std::to_string(MOST_PAGES) +
                                 " pages are open, the most it serves");
            auto refusal = plain_response(request, http::status::service_unavailable,
                                          "the live view serves " + std::to_string(MOST_PAGES) + " pages at most\n");
            refusal.keep_alive(false);
            co_await respond(std::move(refusal));
            co_return;
        }
        stream_.expires_never();
        // The page channel owns the connection from here on.
        closed_ = true;
        core_->connections.erase(id_);
        auto page = std::make_shared<PageChannel>(std::move(stream_), *core_->state, core_->hooks, UPDATE_PERIOD);
        core_->pages.push_back(page);
        co_await PageChannel::run(page, std::move(request));
    }

    beast::tcp_stream stream_;
    ConnectionSlots::Slot slot_;
    int id_;
    std::shared_ptr<ViewServer::Core> core_;
    bool closed_ = false;
};

}  // namespace

void ViewServer::Core::serve(tcp::socket socket, ConnectionSlots::Slot slot) {
    const int id = ++last_connection;
    auto connection = std::make_shared<HttpConnection>(std::move(socket), std::move(slot), id, shared_from_this());
    connections.emplace(id, connection);
    asio::co_spawn(executor, HttpConnection::run(connection), asio::detached);
}

ViewServer::ViewServer(asio::any_io_executor executor, std::uint16_t port, ViewState& state, ViewHooks hooks)
    : core_(std::make_shared<Core>(executor, state, std::move(hooks))) {
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    core_->listener.emplace(
        executor, endpoint, MOST_CONNECTIONS,
        [core = core_.get()](tcp::socket socket, ConnectionSlots::Slot slot) {
            core->serve(std::move(socket), std::move(slot));
        },
        [core = core_.get()](std::size_t most) {
            core->hooks.log("live view: refused a connection: " + std::to_string(most) +
                            " connections are open, the most it takes");
        });
    port_ = core_->port = core_->listener->port();
    state.on_change([core = core_.get()] { core->wake_pages(); });
}

ViewServer::~ViewServer() { stop(); }

void ViewServer::stop() {
    if (!core_->state) return;
    core_->state->on_change(nullptr);
    core_->state = nullptr;
    core_->listener->stop();
    for (const auto& [id, connection] : std::exchange(core_->connections, {}))
        if (const auto open = connection.lock()) open->close();
    for (const auto& page : std::exchange(core_->pages, {}))
        if (const auto open = page.lock()) open->close();
}

}  // namespace simhost::detail
