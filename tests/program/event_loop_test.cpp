// The program's event loop: whatever fails, in its main task or in a handler of the loop
// itself, ends the run with that failure instead of ending the process.

#include "program/event_loop.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <stdexcept>

namespace {

using boost::asio::awaitable;

TEST(EventLoop, EndsWithTheFailureOfTheTaskOrOfTheLoopItself) {
    {
        boost::asio::io_context context;
        const auto ends = []() -> awaitable<void> { co_return; };
        EXPECT_FALSE(vorivaver::run_to_end(context, ends()));
    }
    {
        boost::asio::io_context context;
        const auto fails = []() -> awaitable<void> {
            throw std::runtime_error("the window cannot be set up");
            co_return;
        };
        const auto failure = vorivaver::run_to_end(context, fails());
        ASSERT_TRUE(failure);
        EXPECT_THROW(std::rethrow_exception(failure), std::runtime_error);
    }
    {
        // Memory runs out in a handler while the main task waits.
        boost::asio::io_context context;
        const auto waits = [&context]() -> awaitable<void> {
            boost::asio::post(context, [] { throw std::bad_alloc(); });
            boost::asio::steady_timer forever(context, std::chrono::hours(1));
            co_await forever.async_wait(boost::asio::use_awaitable);
        };
        const auto failure = vorivaver::run_to_end(context, waits());
        ASSERT_TRUE(failure);
        EXPECT_THROW(std::rethrow_exception(failure), std::bad_alloc);
    }
}

}  // namespace
