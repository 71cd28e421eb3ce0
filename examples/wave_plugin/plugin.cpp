#include "plugin.hpp"

#include "stored_token.hpp"

#include <ombrixapi/errors.hpp>
#include <ombrixapi/ombrix_request.hpp>
#include <ombrixapi/timeout.hpp>
#include <ombrixapi/views.hpp>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/value_to.hpp>

#include <cmath>
#include <iostream>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The calls below are written as they come: literals, temporaries and default arguments
// are fine with every operation. The one thing not to write in a statement that awaits is
// a braced list (GCC 12; see the overview of ombrixapi's reference).

namespace wave_plugin {
namespace {

using namespace std::chrono_literals;
using ombrixapi::OmbrixRequest;
using ombrixapi::with_timeout;

constexpr const char* PLUGIN_NAME = "WavePlugin";
constexpr const char* VERSION = "1.0";
constexpr const char* PARAMETER_ID = "ExampleWave";
// How long one request may wait for its reply.
constexpr auto REPLY_LIMIT = 2s;

// Takes the host's events one by one, as they come, until the user enables the plugin;
// throws when that takes longer than `limit`.
boost::asio::awaitable<void> wait_until_enabled(OmbrixRequest& client, std::chrono::seconds limit);
// Moves the live parameter through one period of a sine wave, one value a frame, while
// the plugin stays enabled.
boost::asio::awaitable<void> drive_wave(OmbrixRequest& client, const Settings& settings);
// Starts the first motion of every model shown.
boost::asio::awaitable<void> start_first_motions(OmbrixRequest& client);

// docs: begin
// Presents the stored token, or registers (again) when there is none or the host no
// longer knows it. Returns whether the user has enabled the plugin.
boost::asio::awaitable<bool> connect(OmbrixRequest& client, const std::filesystem::path& token_file) {
    if (const std::optional<std::string> token = read_token(token_file)) {
        bool refused = false;
        try {
            co_return co_await with_timeout(client, client.establish_connection(PLUGIN_NAME, *token, VERSION), REPLY_LIMIT);
        } catch (const ombrixapi::InvalidToken&) {
            refused = true;  // an error reply: the host was reset or the plugin removed
        }
        if (refused) std::cout << "the host refused the stored token; registering again\n";
    }
    const std::optional<std::string> token =
        co_await with_timeout(client, client.register_plugin(PLUGIN_NAME, "Example Developer", VERSION), REPLY_LIMIT);
    if (!token) throw ombrixapi::ReplyFormatError("the host's registration reply has no token");
    write_token(token_file, *token);
    co_return co_await with_timeout(client, client.establish_connection(PLUGIN_NAME, *token, VERSION), REPLY_LIMIT);
}

// The whole run, from the first request to the close.
boost::asio::awaitable<void> run_with(OmbrixRequest& client, const Settings& settings) {
    const bool enabled = co_await connect(client, settings.token_file);
    if (!enabled) co_await wait_until_enabled(client, settings.enable_wait);
    std::cout << "enabled; driving " << PARAMETER_ID << '\n';
    co_await drive_wave(client, settings);
    co_await start_first_motions(client);
    // Once closed, the client has nothing left to read: the event loop can end.
    co_await client.close_connection();
    std::cout << "done\n";
}
// docs: end

boost::asio::awaitable<void> wait_until_enabled(OmbrixRequest& client, std::chrono::seconds limit) {
    std::cout << "waiting until " << PLUGIN_NAME << " is enabled in Ombrix Stage\n";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool enabled = false;
    while (!enabled) {
        boost::json::object event;
        try {
            event = co_await with_timeout(client, client.next_event(), deadline - std::chrono::steady_clock::now());
        } catch (const ombrixapi::TimeoutError&) {
            throw std::runtime_error(std::string(PLUGIN_NAME) + " was not enabled within " +
                                     std::to_string(limit.count()) + " s: enable it in Ombrix Stage and start it again");
        }
        if (const auto change = ombrixapi::enabled_change(event)) enabled = change->enabled;
    }
}

boost::asio::awaitable<void> drive_wave(OmbrixRequest& client, const Settings& settings) {
    co_await with_timeout(client, client.insert_live_parameter(PARAMETER_ID, -1.0, 1.0, 0.0, PLUGIN_NAME), REPLY_LIMIT);

    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
    bool enabled = true;
    for (int frame = 0; frame <= settings.frames; ++frame) {
        // Events that came meanwhile, without waiting for more.
        auto& events = client.event_queue();
        for (; !events.empty(); events.pop_front()) {
            if (const auto change = ombrixapi::enabled_change(events.front())) enabled = change->enabled;
        }
        if (enabled) {
            const double phase = 2 * std::numbers::pi * frame / settings.frames;
            co_await with_timeout(client, client.set_live_parameter_value(PARAMETER_ID, std::sin(phase)), REPLY_LIMIT);
        }
        timer.expires_after(settings.frame);
        co_await timer.async_wait(boost::asio::use_awaitable);
    }
}

// A model removed since the list was read is refused with an error reply; the others
// still play.
boost::asio::awaitable<void> start_first_motions(OmbrixRequest& client) {
    const OmbrixRequest::optional_field models_field = co_await with_timeout(client, client.get_models(), REPLY_LIMIT);
    if (!models_field) co_return;
    for (const auto& model : boost::json::value_to<std::vector<ombrixapi::Model>>(*models_field)) {
        const OmbrixRequest::optional_field motions_field =
            co_await with_timeout(client, client.get_motions(model.model_id), REPLY_LIMIT);
        if (!motions_field) continue;
        const auto motions = boost::json::value_to<std::vector<ombrixapi::Motion>>(*motions_field);
        if (motions.empty()) continue;
        try {
            co_await with_timeout(client, client.start_motion(model.model_id, motions.front().motion_path), REPLY_LIMIT);
            std::cout << "started " << motions.front().name << " on " << model.model_id << '\n';
        } catch (const ombrixapi::InvalidModelId& refusal) {
            std::cout << "model " << model.model_id << " is gone: " << refusal.what() << '\n';
        }
    }
}

}  // namespace

boost::asio::awaitable<int> run(Settings settings) {
    OmbrixRequest client(settings.port);
    std::string failure;
    try {
        co_await run_with(client, settings);
        co_return 0;
    } catch (const ombrixapi::NetworkError& error) {
        failure = "cannot reach Ombrix Stage at " + client.uri() + " (is it running, with its plugin port at " +
                  std::to_string(settings.port) + "?): " + error.what();
    } catch (const ombrixapi::TransportError& error) {
        failure = "the connection to Ombrix Stage failed: " + std::string(error.what());
    } catch (const ombrixapi::TimeoutError& error) {
        failure = "Ombrix Stage did not answer in time: " + std::string(error.what());
    } catch (const ombrixapi::APIError& error) {
        failure = "Ombrix Stage refused a request: " + std::string(error.what());
    } catch (const std::exception& error) {
        failure = error.what();
    }
    std::cerr << "wave_plugin: " << failure << '\n';
    co_return 1;
}

}  // namespace wave_plugin
