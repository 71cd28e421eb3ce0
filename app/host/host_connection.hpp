#pragma once
// The frame loop's hold on the host: the current client, the connection task that makes
// the next one, the recorded error for the connecting screen, and the guarded-call rule
// that every host call of the loop follows:
//   - each call waits at most GUARD_TIMEOUT (2 seconds);
//   - a host refusal (an error reply, a normally closed connection) is logged "Ombrix Stage
//     API exception! {error}", any other failure "Connection closed. Caught exception.
//     {error}", the time-out with an empty {error} ({error} carries at most
//     ombrixapi::LOGGED_TEXT_LIMIT bytes of the host's text);
//   - after either, the failure is recorded, the client dropped (never used again) and a
//     new connection task started unless one is still running.
// A client whose connection has ended is dropped by the same rule without waiting for a
// call to fail, and connection tasks start at most twice a second, so a host that answers
// but refuses the set-up at once is not flooded with connections.

#include "host/connection_setup.hpp"
#include "recorded_error.hpp"
#include "task_handle.hpp"
#include "ombrixapi/ombrix_request.hpp"

#include "ombrixapi/timeout.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace vorivaver {

/// The most characters of a failure's text that the connecting screen shows.
inline constexpr std::size_t SHOWN_ERROR_LIMIT = 120;
/// The shortest time from the start of one connection task to the start of the next.
inline constexpr std::chrono::milliseconds CONNECTION_TASK_PACE{500};

/// A guarded call's bound on a client, as with_timeout sets it: GUARD_TIMEOUT from now,
/// removed when it goes.
class GuardDeadline {
public:
    explicit GuardDeadline(ombrixapi::OmbrixRequest& client) : client_(client) { client_.expires_after(GUARD_TIMEOUT); }
    ~GuardDeadline() { client_.expires_never(); }
    GuardDeadline(const GuardDeadline&) = delete;
    GuardDeadline& operator=(const GuardDeadline&) = delete;

private:
    ombrixapi::OmbrixRequest& client_;
};

/// One host operation on a client, as a guarded call runs it.
template <typename T>
using HostOperation = std::function<boost::asio::awaitable<T>(ombrixapi::OmbrixRequest&)>;

class HostConnection {
public:
    using Client = std::shared_ptr<ombrixapi::OmbrixRequest>;

    HostConnection(boost::asio::any_io_executor executor, HostAddress address);

    /// Where the host is looked for.
    const HostAddress& address() const { return address_; }

    /// Starts a connection task running `connect_ombrix_stage`, at once unless the previous
    /// task started less than CONNECTION_TASK_PACE ago: then the new task first waits for
    /// the rest of that time.
    void start_connection_task();
    /// The current connection task (finished or not).
    TaskHandle<Client>& connection_task() { return connection_task_; }

    /// The current client; empty while connecting or after a failure.
    const Client& client() const { return client_; }
    void take_client(Client client) { client_ = std::move(client); }

    /// The last failure, for the connecting screen: at most SHOWN_ERROR_LIMIT characters.
    RecordedError& error() { return error_; }

    /// The guarded-call rule for one failure: log by group, record, drop the client, and
    /// start a new connection task when the current one has finished.
    void fail(std::exception_ptr failure);

    /// When the current client's connection has ended (the host quit, closed or dropped
    /// it), handles that like a failed guarded call, with the connection's failure.
    void drop_ended_client();

    /// Runs `operation` on the current client with the 2-second bound; its result, or
    /// nothing after a failure (already handled by `fail`) or when there is no client.
    /// Pass a named operation, not a lambda written in the call (see docs/compiler-notes.md).
    template <typename T>
    boost::asio::awaitable<std::optional<T>> guarded(const HostOperation<T>& operation);

private:
    boost::asio::any_io_executor executor_;
    HostAddress address_;
    Client client_;
    TaskHandle<Client> connection_task_;
    std::optional<std::chrono::steady_clock::time_point> connection_task_started_;
    std::shared_ptr<KeptToken> token_ = std::make_shared<KeptToken>();  // shared with the running task
    RecordedError error_;
};

template <typename T>
boost::asio::awaitable<std::optional<T>> HostConnection::guarded(const HostOperation<T>& operation) {
    const Client client = client_;  // the client stays alive until the call is over
    if (!client) co_return std::nullopt;
    std::exception_ptr failure;
    try {
        co_return co_await ombrixapi::with_timeout(*client, operation(*client), GUARD_TIMEOUT);
    } catch (...) {
        failure = std::current_exception();
    }
    fail(failure);
    co_return std::nullopt;
}

}  // namespace vorivaver
