#include "host/host_connection.hpp"

#include "bounded_text.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/log.hpp"
#include "ombrixapi/printable_text.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>

namespace vorivaver {
namespace {

struct Described {
    bool host_error;      // the host refused, or closed normally: its answers were understood
    std::string message;  // empty for a time-out
};

// Any failure outside the error kinds and a normal close counts as a lost connection.
Described describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ombrixapi::APIError& error) {
        return {true, error.what()};
    } catch (const ombrixapi::CleanCloseError& error) {
        return {true, error.what()};
    } catch (const ombrixapi::TimeoutError&) {
        return {false, ""};
    } catch (const std::exception& error) {
        return {false, error.what()};
    } catch (...) {
        return {false, "unknown failure"};
    }
}

// The connection task: `connect_ombrix_stage`, begun at `start_at`.
boost::asio::awaitable<HostConnection::Client> connect_at(std::chrono::steady_clock::time_point start_at,
                                                          HostAddress address, std::shared_ptr<KeptToken> token) {
    if (start_at > std::chrono::steady_clock::now()) {
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, start_at);
        co_await timer.async_wait(boost::asio::use_awaitable);
    }
    co_return co_await connect_ombrix_stage(std::move(address), std::move(token));
}

}  // namespace

HostConnection::HostConnection(boost::asio::any_io_executor executor, HostAddress address)
    : executor_(std::move(executor)), address_(std::move(address)) {}

void HostConnection::start_connection_task() {
    const auto now = std::chrono::steady_clock::now();
    const auto start_at = connection_task_started_ ? std::max(now, *connection_task_started_ + CONNECTION_TASK_PACE) : now;
    connection_task_started_ = start_at;
    connection_task_ = TaskHandle<Client>::start(executor_, connect_at(start_at, address_, token_));
}

void HostConnection::fail(std::exception_ptr failure) {
    Described described = describe(failure);
    ombrixapi::log_line((described.host_error ? "Ombrix Stage API exception! " : "Connection closed. Caught exception. ") +
                        ombrixapi::printable_in_log(described.message));
    error_ = shortened(described.message, SHOWN_ERROR_LIMIT);
    client_.reset();
    if (connection_task_.finished()) start_connection_task();
}

void HostConnection::drop_ended_client() {
    if (!client_) return;
    if (std::exception_ptr ended = client_->connection_failure()) fail(ended);
}

}  // namespace vorivaver
