#include "view/page_channel.hpp"

#include "tuple_awaitable.hpp"

#include "ombrixapi/json_text.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>

namespace simhost::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// The page sends only short commands; anything longer is not one of them.
constexpr std::size_t LONGEST_COMMAND = 1024;

}  // namespace

PageChannel::PageChannel(beast::tcp_stream stream, ViewState& state, const ViewHooks& hooks,
                         std::chrono::milliseconds update_period)
    : socket_(std::move(stream)),
      state_(state),
      hooks_(hooks),
      update_period_(update_period),
      wake_(socket_.get_executor(), asio::steady_timer::time_point::max()),
      pace_(socket_.get_executor()) {}

asio::awaitable<void> PageChannel::run(std::shared_ptr<PageChannel> self,
                                       beast::http::request<beast::http::string_body> upgrade) {
    self->socket_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    self->socket_.read_message_max(LONGEST_COMMAND);
    auto [error] = co_await self->socket_.async_accept(upgrade, tuple_awaitable);
    if (error || self->closed_) {
        self->close();
        co_return;
    }
    asio::co_spawn(self->socket_.get_executor(), read_commands(self), asio::detached);
    co_await self->send_updates();
}

void PageChannel::wake() {
    if (waiting_) wake_.cancel();
}

void PageChannel::close() {
    if (closed_) return;
    closed_ = true;
    wake_.cancel();
    pace_.cancel();
    boost::system::error_code ignored;
    beast::get_lowest_layer(socket_).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(socket_).socket().close(ignored);
}

asio::awaitable<void> PageChannel::send_updates() {
    std::uint64_t sent = 0;  // the revision the page has seen; 0: nothing yet
    while (!closed_) {
        if (state_.revision() == sent) {
            waiting_ = true;
            co_await wake_.async_wait(tuple_awaitable);
            waiting_ = false;
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        outgoing_ = next_update(sent);
        if (outgoing_.empty()) continue;
        socket_.text(true);
        auto [error, size] = co_await socket_.async_write(asio::buffer(outgoing_), tuple_awaitable);
        // Written: a page holds no update but the one on its way.
        std::string().swap(outgoing_);
        if (error) break;
        pace_.expires_at(started + update_period_);
        co_await pace_.async_wait(tuple_awaitable);
    }
    close();
}

std::string PageChannel::next_update(std::uint64_t& sent) {
    const boost::json::object update = state_.changes_since(sent);
    sent = state_.revision();
    return update.empty() ? std::string() : ombrixapi::to_json_text(update);
}

asio::awaitable<void> PageChannel::read_commands(std::shared_ptr<PageChannel> self) {
    beast::flat_buffer buffer;
    for (;;) {
        auto [error, size] = co_await self->socket_.async_read(buffer, tuple_awaitable);
        if (self->closed_) co_return;
        if (error == websocket::error::message_too_big)
            self->hooks_.log("live view: a page sent a message longer than any command; closing its update channel");
        if (error) break;
        self->carry_out(beast::buffers_to_string(buffer.data()));
        buffer.consume(size);
    }
    self->close();
}

void PageChannel::carry_out(std::string_view command) {
    boost::system::error_code error;
    const boost::json::value parsed = boost::json::parse(command, error);
    const boost::json::object* fields = error ? nullptr : parsed.if_object();
    const boost::json::value* action = fields ? fields->if_contains("action") : nullptr;
    const boost::json::string* name = action ? action->if_string() : nullptr;
    if (name && *name == "enable") {
        hooks_.set_enabled(true);
    } else if (name && *name == "disable") {
        hooks_.set_enabled(false);
    } else if (name && *name == "select") {
        // The model may have gone since the page showed it.
        const boost::json::value* model_id = fields->if_contains("modelId");
        const boost::json::string* id = model_id ? model_id->if_string() : nullptr;
        if (!id || !hooks_.select_model(*id))
            hooks_.log("live view: ignored a page's choice of a model that is not shown: " +
                       (model_id ? ombrixapi::to_json_text(*model_id) : std::string("none")));
    } else {
        hooks_.log(R"(live view: ignored a page message that is not {"action": "enable"} or {"action": "disable"})");
    }
}

}  // namespace simhost::detail
