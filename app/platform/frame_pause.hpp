#pragma once
// The frame loop's pause: the thread sleeps, with no timer armed on the event loop (arming
// and firing one cost two timer updates and a wake-up of the event loop at every frame),
// and then lets the event loop run whatever became ready meanwhile before the frame goes on.
//
// Windows ends a wait on its timer tick, and recent releases stretch that tick to 15.6 ms
// for a process whose windows are minimised, whatever resolution the process asked for.
// There the sleep is on a high-resolution waitable timer where Windows offers one (Windows
// 10 1803 and later), the process opts out of that throttling, and one log line says which
// sleep is in use. Elsewhere, and as Windows' fallback, the standard library's sleep. One
// implementation of the sleep per platform family: frame_pause_{posix,windows}.cpp.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>
#include <memory>

namespace vorivaver::platform {

class FramePause {
public:
    explicit FramePause(const boost::asio::any_io_executor& executor);
    ~FramePause();
    FramePause(const FramePause&) = delete;
    FramePause& operator=(const FramePause&) = delete;

    /// Waits `duration` from now. The event loop's other tasks wait meanwhile; what became
    /// ready for them (replies, host events, their timers) runs before the wait ends.
    boost::asio::awaitable<void> wait(std::chrono::milliseconds duration) {
        sleep(duration);
        // Two turns of the event loop: in the first it looks for what became ready, and in
        // the second it runs that.
        return boost::asio::async_initiate<const boost::asio::use_awaitable_t<>, void()>(
            [](auto resume, const boost::asio::any_io_executor& executor) {
                boost::asio::post(executor, [executor, resume = std::move(resume)]() mutable {
                    boost::asio::post(executor, std::move(resume));
                });
            },
            boost::asio::use_awaitable, executor_);
    }

private:
    struct Timers;  // what this platform sleeps with
    void sleep(std::chrono::milliseconds duration);

    boost::asio::any_io_executor executor_;
    std::unique_ptr<Timers> timers_;
};

}  // namespace vorivaver::platform
