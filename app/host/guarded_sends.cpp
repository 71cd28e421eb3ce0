#include "host/guarded_sends.hpp"

#include <utility>

namespace vorivaver {
namespace {

using ombrixapi::OmbrixRequest;

// Hands `items` to `send(client, items)` as one guarded call; true on success.
template <typename Items, typename Send>
boost::asio::awaitable<bool> guarded_send(HostConnection& host, Items items, Send send) {
    const HostOperation<boost::json::object> operation = [&items, &send](OmbrixRequest& client) {
        return send(client, std::move(items));
    };
    const auto reply = co_await host.guarded(operation);
    co_return reply.has_value();
}

}  // namespace

boost::asio::awaitable<bool> safe_insert_live_parameters(HostConnection& host,
                                                         std::vector<ombrixapi::LiveParameter> live_parameters) {
    const auto insert = [](OmbrixRequest& client, std::vector<ombrixapi::LiveParameter> definitions) {
        return client.insert_live_parameters(std::move(definitions));
    };
    return guarded_send(host, std::move(live_parameters), insert);
}

// The change list goes out at every frame: this is the one coroutine between the frame and
// the client's channel, the guarded-call rule written out (as HostConnection::guarded and
// with_timeout run it) with nothing made for the call but the request.
boost::asio::awaitable<bool> safe_set_live_parameter_values(HostConnection& host,
                                                            std::vector<ombrixapi::LiveParameterValue> values) {
    const HostConnection::Client client = host.client();  // the client stays alive until the call is over
    if (!client) co_return false;
    std::exception_ptr failure;
    {
        const GuardDeadline deadline(*client);
        try {
            co_await client->set_live_parameter_values(std::move(values));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!failure) co_return true;
    host.fail(failure);
    co_return false;
}

}  // namespace vorivaver
