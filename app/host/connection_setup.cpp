#include "host/connection_setup.hpp"

#include "platform/paths.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/log.hpp"
#include "ombrixapi/printable_text.hpp"
#include "ombrixapi/probe.hpp"
#include "ombrixapi/timeout.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <functional>
#include <memory>

namespace vorivaver {
namespace {

constexpr auto RETRY_PAUSE = std::chrono::milliseconds(500);

boost::asio::awaitable<void> pause(std::chrono::steady_clock::duration duration) {
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, duration);
    co_await timer.async_wait(boost::asio::use_awaitable);
}

// One probe, waited for until the guard's time is up; a probe still running then is left to
// end by its own time-out, its outcome unheard.
boost::asio::awaitable<void> guarded_probe(const std::string& uri) {
    struct Outcome {
        bool finished = false;
        std::exception_ptr failure;
    };
    const auto executor = co_await boost::asio::this_coro::executor;
    const auto outcome = std::make_shared<Outcome>();
    const auto guard = std::make_shared<boost::asio::steady_timer>(executor, GUARD_TIMEOUT);
    const std::function<void()> on_open = [uri] { ombrixapi::log_line("WebSocket接続が確立しました: " + uri); };
    boost::asio::co_spawn(executor, ombrixapi::probe_websocket(uri, on_open, ombrixapi::AddressOrder::ipv4_first),
                          [outcome, guard](std::exception_ptr failure) {
                              outcome->finished = true;
                              outcome->failure = failure;
                              guard->cancel();
                          });
    co_await guard->async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));  // cancelled: the probe ended
    if (!outcome->finished) throw ombrixapi::TimeoutError("the plugin port accepted but did not answer");
    if (outcome->failure) std::rethrow_exception(outcome->failure);
}

template <typename T>
boost::asio::awaitable<T> guarded(ombrixapi::OmbrixRequest& client, boost::asio::awaitable<T> step) {
    co_return co_await ombrixapi::with_timeout(client, std::move(step), GUARD_TIMEOUT);
}

}  // namespace

boost::asio::awaitable<void> wait_for_websocket(std::string host, int port) {
    const std::string uri = "ws://" + host + ":" + std::to_string(port);
    for (;;) {
        try {
            co_await guarded_probe(uri);
            co_return;
        } catch (const ombrixapi::NetworkError&) {
            // Nothing listens yet (or the network hiccuped): try again shortly.
        }
        co_await pause(RETRY_PAUSE);
    }
}

boost::asio::awaitable<std::shared_ptr<ombrixapi::OmbrixRequest>> connect_ombrix_stage(HostAddress address,
                                                                                       std::shared_ptr<KeptToken> kept) {
    const std::string name{APP_NAME};
    const std::string version{VERSION};
    auto client = std::make_shared<ombrixapi::OmbrixRequest>(address.port, address.host, false,
                                                             ombrixapi::AddressOrder::ipv4_first);
    co_await wait_for_websocket(address.host, address.port);

    std::optional<std::string> token = kept->load();
    bool enabled = false;
    if (token) {
        bool refused = false;
        try {
            enabled = co_await guarded(*client, client->establish_connection(name, *token, version));
        } catch (const ombrixapi::InvalidToken& error) {
            ombrixapi::log_line("Error! Remove file: " + ombrixapi::printable_in_log(error.what()));
            refused = true;
        }
        if (refused) {
            kept->discard();
            token.reset();
        }
    }
    if (!token) {
        token = co_await client->register_plugin(name, std::string(DEVELOPER), version);
        if (!token) throw ombrixapi::ReplyFormatError("RegisterPlugin reply has no \"Token\"");
        kept->store(*token);
        enabled = co_await guarded(*client, client->establish_connection(name, *token, version));
    }
    if (!enabled) {
        while (!(co_await guarded(*client, client->get_connection_status())).enabled) co_await pause(RETRY_PAUSE);
        co_await guarded(*client, client->register_plugin_path(platform::utf8_text(platform::executable_path())));
    }
    co_return client;
}

}  // namespace vorivaver
