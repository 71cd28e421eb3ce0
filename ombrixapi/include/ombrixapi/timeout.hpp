#pragma once
// Bounding how long an operation of a client may wait for the host.

#include "ombrixapi/errors.hpp"
#include "ombrixapi/ombrix_request.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>

namespace ombrixapi {

namespace detail {
// The coroutine behind with_timeout, which hands it what it was given.
template <typename T>
boost::asio::awaitable<T> within_deadline(OmbrixRequest* client, boost::asio::awaitable<T> operation,
                                          std::chrono::steady_clock::duration limit) {
    // Removes the deadline however the operation ends.
    struct DeadlineRemover {
        OmbrixRequest* client;
        ~DeadlineRemover() { client->expires_never(); }
    };
    client->expires_after(limit);
    const DeadlineRemover remover{client};
    co_return co_await std::move(operation);
}
}  // namespace detail

/// Runs `operation`, an operation of `client`, with the client's deadline set to `limit`
/// from now (`OmbrixRequest::expires_after`), and removes the deadline when it ends. Its
/// result and its own failures pass unchanged: an error reply that comes at once is that
/// error at once. Only a request still waiting at the deadline fails, with `TimeoutError`;
/// its late reply is dropped when it comes, so the client stays usable.
///
///     auto models = co_await ombrixapi::with_timeout(client, client.get_models(), 2s);
///
/// The deadline belongs to the client: run one `with_timeout` at a time on a client. The
/// limit counts from when the result is awaited. Like the client's operations it is a
/// plain function, so it may stand in any `co_await` statement.
template <typename T>
boost::asio::awaitable<T> with_timeout(OmbrixRequest& client, boost::asio::awaitable<T> operation,
                                       std::chrono::steady_clock::duration limit) {
    return detail::within_deadline(&client, std::move(operation), limit);
}

}  // namespace ombrixapi
