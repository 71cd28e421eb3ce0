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

boost::asio::awaitable<bool> safe_set_live_parameter_values(HostConnection& host,
                                                            std::vector<ombrixapi::LiveParameterValue> values) {
    const auto send = [](OmbrixRequest& client, std::vector<ombrixapi::LiveParameterValue> changes) {
        return client.set_live_parameter_values(std::move(changes));
    };
    return guarded_send(host, std::move(values), send);
}

}  // namespace vorivaver
