#pragma once
// Running the program's main task to its end on the event loop, whatever fails on the way.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>

#include <exception>

namespace vorivaver {

/// Runs `task` on `context` until it ends; the loop's other tasks are abandoned then, so
/// nothing more is sent or written. Returns the task's failure, or a failure that escaped
/// the loop itself (a handler's std::bad_alloc under memory pressure), which would
/// otherwise end the program through std::terminate; nothing when the task ended normally.
std::exception_ptr run_to_end(boost::asio::io_context& context, boost::asio::awaitable<void> task);

}  // namespace vorivaver
