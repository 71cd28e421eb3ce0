#pragma once
// Runs one coroutine to completion on an io_context, for tests that drive the client and
// the simulated host on the same thread. Fails the test (throws) after a deadline instead
// of hanging.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace testsupport {

inline constexpr std::chrono::seconds DEFAULT_DEADLINE{20};

/// Runs `task` on `context` until it finishes; returns its result or rethrows its failure.
template <typename T>
T run_coroutine(boost::asio::io_context& context, boost::asio::awaitable<T> task,
                std::chrono::steady_clock::duration deadline = DEFAULT_DEADLINE) {
    std::exception_ptr failure;
    bool finished = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    boost::asio::co_spawn(context, std::move(task), [&](std::exception_ptr error, auto... value) {
        failure = error;
        if constexpr (!std::is_void_v<T>) {
            if (!error) result.emplace(std::move(value)...);
        }
        finished = true;
    });
    const auto give_up = std::chrono::steady_clock::now() + deadline;
    while (!finished && std::chrono::steady_clock::now() < give_up) {
        context.run_one_for(std::chrono::milliseconds(50));
        if (context.stopped()) context.restart();
    }
    if (!finished) throw std::runtime_error("coroutine did not finish before the deadline");
    if (failure) std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

/// Runs `context` until `done()` is true or the deadline passes; returns `done()`.
template <typename Predicate>
bool run_until(boost::asio::io_context& context, Predicate done,
               std::chrono::steady_clock::duration deadline = DEFAULT_DEADLINE) {
    const auto give_up = std::chrono::steady_clock::now() + deadline;
    while (!done() && std::chrono::steady_clock::now() < give_up) {
        context.run_one_for(std::chrono::milliseconds(10));
        if (context.stopped()) context.restart();
    }
    return done();
}

}  // namespace testsupport
