#pragma once
// A high-resolution waitable timer (Windows 10 1803 and later): its sleeps end within about
// a millisecond, whatever the system's timer tick.

#include <chrono>

namespace vorivaver::platform {

class HighResolutionTimer {
public:
    /// Throws std::system_error when Windows offers no such timer.
    HighResolutionTimer();
    ~HighResolutionTimer();
    HighResolutionTimer(const HighResolutionTimer&) = delete;
    HighResolutionTimer& operator=(const HighResolutionTimer&) = delete;

    /// Blocks the calling thread for `duration` from now; throws std::system_error when the
    /// timer cannot be set or waited on.
    void sleep(std::chrono::nanoseconds duration);

private:
    void* timer_;  // the timer's HANDLE, owned
};

}  // namespace vorivaver::platform
