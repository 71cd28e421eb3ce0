#include "host/connection_setup.hpp"

#include "host/token_store.hpp"
#include "platform/paths.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/log.hpp"
#include "ombrixapi/probe.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>

namespace vorivaver {
namespace {

constexpr auto RETRY_PAUSE = std::chrono::milliseconds(500);

boost::asio::awaitable<void> pause(std::chrono::milliseconds duration) {
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, duration);
    co_await timer.async_wait(boost::asio::use_awaitable);
}

}  // namespace

boost::asio::awaitable<void> wait_for_websocket(std::string host, int port) {
    const std::string uri = "ws://" + host + ":" + std::to_string(port);
    for (;;) {
        try {
            co_await ombrixapi::probe_websocket(uri, [&] { ombrixapi::log_line("WebSocket接続が確立しました: " + uri); });
            co_return;
        } catch (const ombrixapi::NetworkError&) {
            // Nothing listens yet (or the network hiccuped): try again shortly.
        }
        co_await pause(RETRY_PAUSE);
    }
}

boost::asio::awaitable<std::shared_ptr<ombrixapi::OmbrixRequest>> connect_ombrix_stage(HostAddress address) {
    const std::string name{APP_NAME};
    const std::string version{VERSION};
    auto client = std::make_shared<ombrixapi::OmbrixRequest>(address.port, address.host);
    co_await wait_for_websocket(address.host, address.port);

    std::optional<std::string> token = read_file(TOKEN_FILE);
    bool enabled = false;
    if (token) {
        bool refused = false;
        try {
            enabled = co_await client->establish_connection(name, *token, version);
        } catch (const ombrixapi::InvalidToken& error) {
            ombrixapi::log_line(std::string("Error! Remove file: ") + error.what());
            refused = true;
        }
        if (refused) {
            remove_file(TOKEN_FILE);
            token.reset();
        }
    }
    if (!token) {
        token = co_await client->register_plugin(name, std::string(DEVELOPER), version);
        if (!token) throw ombrixapi::ReplyFormatError("RegisterPlugin reply has no \"Token\"");
        write_file(TOKEN_FILE, *token);
        enabled = co_await client->establish_connection(name, *token, version);
    }
    if (!enabled) {
        while (!(co_await client->get_connection_status()).enabled) co_await pause(RETRY_PAUSE);
        co_await client->register_plugin_path(platform::utf8_text(platform::executable_path()));
    }
    co_return client;
}

}  // namespace vorivaver
