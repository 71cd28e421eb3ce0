#include "platform/high_resolution_timer_windows.hpp"

#include <boost/asio/use_awaitable.hpp>

#include <system_error>

#include <windows.h>

// Newer than MinGW-w64's headers: the value Windows' own headers give it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace vorivaver::platform {
namespace {

HANDLE create_timer() {
    // Windows before 1803 refuses the flag.
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateWaitableTimerExW");
    return timer;
}

}  // namespace

HighResolutionTimer::HighResolutionTimer(const boost::asio::any_io_executor& executor)
    : timer_(executor, create_timer()) {}

boost::asio::awaitable<void> HighResolutionTimer::wait(std::chrono::nanoseconds duration) {
    // A negative due time is relative to now, in units of 100 ns.
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>((duration.count() + 99) / 100);
    if (!SetWaitableTimer(timer_.native_handle(), &due, 0, nullptr, nullptr, FALSE))
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "SetWaitableTimer");
    return timer_.async_wait(boost::asio::use_awaitable);
}

}  // namespace vorivaver::platform
