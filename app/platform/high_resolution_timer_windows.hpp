#pragma once
// A high-resolution waitable timer (Windows 10 1803 and later), waited on through Asio: its
// waits end within about a millisecond, whatever the system's timer tick.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/windows/object_handle.hpp>

#include <chrono>

namespace vorivaver::platform {

class HighResolutionTimer {
public:
    /// Throws std::system_error when Windows offers no such timer.
    explicit HighResolutionTimer(const boost::asio::any_io_executor& executor);

    /// Waits `duration` from now; throws std::system_error when the timer cannot be set.
    /// One wait at a time.
    boost::asio::awaitable<void> wait(std::chrono::nanoseconds duration);

private:
    boost::asio::windows::object_handle timer_;  // owns the timer's handle
};

}  // namespace vorivaver::platform
