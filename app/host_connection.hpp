#pragma once
// The frame loop's hold on the host: the current client, the connection task that makes
// the next one, the recorded error for the connecting screen, and the guarded-call rule
// that every host call of the loop follows:
//   - each call waits at most 2 seconds;
//   - a host refusal (an error reply, a normally closed connection, a malformed reply) is
//     logged "Ombrix Stage API exception! {error}", any other failure or the time-out
//     "Connection closed. Caught exception. {error}";
//   - after either, the failure is recorded, the client dropped (never used again) and a
//     new connection task started unless one is still running.

#include "connection_setup.hpp"
#include "recorded_error.hpp"
#include "task_handle.hpp"
#include "ombrixapi/ombrix_request.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace vorivaver {

/// How long a guarded call waits for the host.
inline constexpr std::chrono::seconds GUARD_TIMEOUT{2};

/// One host operation on a client, as a guarded call runs it.
template <typename T>
using HostOperation = std::function<boost::asio::awaitable<T>(ombrixapi::OmbrixRequest&)>;

/// The failure of a guarded call that the host did not answer in time; its text is empty.
class GuardTimeout : public std::runtime_error {
public:
    GuardTimeout() : std::runtime_error("") {}
};

class HostConnection {
public:
    using Client = std::shared_ptr<ombrixapi::OmbrixRequest>;

    HostConnection(boost::asio::any_io_executor executor, HostAddress address);

    /// Starts a connection task running `connect_ombrix_stage`.
    void start_connection_task();
    /// The current connection task (finished or not).
    TaskHandle<Client>& connection_task() { return connection_task_; }

    /// The current client; empty while connecting or after a failure.
    const Client& client() const { return client_; }
    void take_client(Client client) { client_ = std::move(client); }

    RecordedError& error() { return error_; }

    /// The guarded-call rule for one failure: log by group, record, drop the client, and
    /// start a new connection task when the current one has finished.
    void fail(std::exception_ptr failure);

    /// Runs `operation` on the current client with the 2-second bound; its result, or
    /// nothing after a failure (already handled by `fail`) or when there is no client.
    /// Pass a named operation: GCC 12 destroys some temporaries of a co_await expression
    /// twice, so callers keep the operation alive in a variable of their own.
    template <typename T>
    boost::asio::awaitable<std::optional<T>> guarded(const HostOperation<T>& operation);

private:
    boost::asio::any_io_executor executor_;
    HostAddress address_;
    Client client_;
    TaskHandle<Client> connection_task_;
    RecordedError error_;
};

namespace detail {

// The outcome of an operation as a value. Awaitable operators' `||` waits for the first
// branch that succeeds, so an operation that fails at once must still "succeed" with its
// failure inside, or it would look like a time-out.
template <typename T>
struct Outcome {
    std::optional<T> result;
    std::exception_ptr failure;
};

template <typename T>
boost::asio::awaitable<Outcome<T>> capture(boost::asio::awaitable<T> operation) {
    Outcome<T> outcome;
    try {
        outcome.result.emplace(co_await std::move(operation));
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

}  // namespace detail

template <typename T>
boost::asio::awaitable<std::optional<T>> HostConnection::guarded(const HostOperation<T>& operation) {
    using namespace boost::asio::experimental::awaitable_operators;
    const Client client = client_;  // the client stays alive until the call is over
    if (!client) co_return std::nullopt;

    boost::asio::steady_timer deadline(executor_, GUARD_TIMEOUT);
    // The deadline reports its cancellation as a value, not an exception: every call that
    // beats it cancels it, and throwing each time would cost more than the call.
    auto first = co_await (detail::capture(operation(*client)) ||
                           deadline.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable)));
    if (first.index() == 1) {
        fail(std::make_exception_ptr(GuardTimeout()));
        co_return std::nullopt;
    }
    auto& outcome = std::get<0>(first);
    if (outcome.failure) {
        fail(outcome.failure);
        co_return std::nullopt;
    }
    co_return std::move(outcome.result);
}

}  // namespace vorivaver
