#include "platform/high_resolution_timer_windows.hpp"

#include <system_error>

#include <windows.h>

// Newer than MinGW-w64's headers: the value Windows' own headers give it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace vorivaver::platform {
namespace {

[[noreturn]] void fail(const char* step) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), step);
}

}  // namespace

HighResolutionTimer::HighResolutionTimer() {
    // Windows before 1803 refuses the flag.
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer_) fail("CreateWaitableTimerExW");
}

HighResolutionTimer::~HighResolutionTimer() { CloseHandle(timer_); }

void HighResolutionTimer::sleep(std::chrono::nanoseconds duration) {
    // A negative due time is relative to now, in units of 100 ns.
    LARGE_INTEGER due;
    due.QuadPart = -static_cast<LONGLONG>((duration.count() + 99) / 100);
    if (!SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) fail("SetWaitableTimer");
    if (WaitForSingleObject(timer_, INFINITE) != WAIT_OBJECT_0) fail("WaitForSingleObject");
}

}  // namespace vorivaver::platform
