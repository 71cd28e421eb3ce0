/*
 * Runs a batch of binding requests in parallel inside one guarded call and sorts the ways they can
 * go wrong. outcome_of turns a refusal into an ordinary value, so the group sees an exception only
 * for other failures, and those are passed on to the guarded call.
 */
#include "bindings/refusable_batch.hpp"

#include "ombrixapi/errors.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/this_coro.hpp>

#include <utility>

namespace vorivaver {
namespace {

using ombrixapi::OmbrixRequest;

// `request` is taken by value so that the spawned coroutine owns it.
boost::asio::awaitable<RequestOutcome> outcome_of(OmbrixRequest& client, BindingRequest request) {
    RequestOutcome outcome;
    try {
        outcome.result = co_await send_binding_request(client, std::move(request));
        // Reached only when the await did not throw, so a refusal leaves `taken` false and
        // `result` null.
        outcome.taken = true;
    } catch (const ombrixapi::APIError& refusal) {
        outcome.refusal = refusal.what();
    }
    co_return outcome;
}

}  // namespace

boost::asio::awaitable<std::optional<std::vector<RequestOutcome>>> send_refusable(HostConnection& host,
                                                                                   std::vector<BindingRequest> requests) {
    // An empty batch succeeds with no outcomes, without involving the host; callers can tell it
    // from a failure, which is nullopt.
    if (requests.empty()) co_return std::vector<RequestOutcome>{};
    const HostOperation<std::vector<RequestOutcome>> send_all =
        [&requests](OmbrixRequest& client) -> boost::asio::awaitable<std::vector<RequestOutcome>> {
        const auto executor = co_await boost::asio::this_coro::executor;
        using Send = decltype(boost::asio::co_spawn(executor, outcome_of(client, {}), boost::asio::deferred));
        std::vector<Send> sends;
        for (const BindingRequest& request : requests)
            sends.push_back(boost::asio::co_spawn(executor, outcome_of(client, request), boost::asio::deferred));
        auto [order, failures, outcomes] = co_await boost::asio::experimental::make_parallel_group(std::move(sends))
                                               .async_wait(boost::asio::experimental::wait_for_all(),
                                                           boost::asio::deferred);
        // Refusals are outcomes; the first failure of another kind fails the whole call.
        for (const std::size_t index : order)
            if (failures[index]) std::rethrow_exception(failures[index]);
        // The move is needed: a structured binding is not moved implicitly on return, so the whole
        // vector would be copied.
        co_return std::move(outcomes);
    };
    co_return co_await host.guarded(send_all);
}

}  // namespace vorivaver
