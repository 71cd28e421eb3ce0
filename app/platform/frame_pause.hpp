#pragma once
// The frame loop's pause. Windows ends a timer's wait on its timer tick, and recent releases
// stretch that tick to 15.6 ms for a process whose windows are minimised, whatever
// resolution the process asked for. There the pause uses a high-resolution waitable timer
// where Windows offers one (Windows 10 1803 and later), the process opts out of that
// throttling, and one log line says which pause is in use. Elsewhere, and as Windows'
// fallback, an Asio steady timer. One implementation per platform family:
// frame_pause_{posix,windows}.cpp.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <memory>

namespace vorivaver::platform {

class FramePause {
public:
    explicit FramePause(const boost::asio::any_io_executor& executor);
    ~FramePause();
    FramePause(const FramePause&) = delete;
    FramePause& operator=(const FramePause&) = delete;

    /// Waits `duration` from now. One wait at a time.
    boost::asio::awaitable<void> wait(std::chrono::milliseconds duration);

private:
    struct Timers;  // what this platform pauses with
    std::unique_ptr<Timers> timers_;
};

}  // namespace vorivaver::platform
