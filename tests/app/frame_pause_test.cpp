// The frame loop's pause: each pause lasts about its length, pause after pause, and on
// Windows one log line names the timer in use (under Wine, the standard one).

#include "log_capture.hpp"
#include "run_coroutine.hpp"
#include "platform/frame_pause.hpp"
#ifdef _WIN32
#include "platform/high_resolution_timer_windows.hpp"

#include <windows.h>
#endif

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds PAUSE{10};
constexpr int PAUSES = 3;

template <typename Timer>
boost::asio::awaitable<void> pause_repeatedly(Timer& timer) {
    const std::chrono::milliseconds length = PAUSE;
    for (int i = 0; i < PAUSES; ++i) co_await timer.wait(length);
}

// A timer that ended at once, or only the first time, shows here; the margin allows for a
// system timer that ends a wait a little before the steady clock has moved on as far. No
// upper bound: a busy machine pauses longer.
template <typename Timer>
void expect_pauses_of_their_length(Timer& timer, boost::asio::io_context& context) {
    const auto started = std::chrono::steady_clock::now();
    testsupport::run_coroutine(context, pause_repeatedly(timer));
    EXPECT_GE(std::chrono::steady_clock::now() - started, PAUSES * PAUSE - 5ms);
}

TEST(FramePause, PausesItsLengthEveryTime) {
    boost::asio::io_context context;
    vorivaver::platform::FramePause pause(context.get_executor());
    expect_pauses_of_their_length(pause, context);
}

TEST(FramePause, NamesItsTimerInOneLineOnWindowsOnly) {
    boost::asio::io_context context;
    testsupport::LogCapture log;
    const vorivaver::platform::FramePause pause(context.get_executor());
#ifdef _WIN32
    ASSERT_EQ(log.lines().size(), 1u);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const bool under_wine = GetProcAddress(ntdll, "wine_get_version") != nullptr;
    const std::string expected =
        under_wine ? "Frame pause: standard timer (under Wine); " : "Frame pause: high-resolution waitable timer; ";
    EXPECT_EQ(log.lines()[0].rfind(expected, 0), 0u) << log.lines()[0];
#else
    EXPECT_TRUE(log.lines().empty());
#endif
}

#ifdef _WIN32
// Wine has the timer too (it takes the flag and ignores it): the frame loop does not use it
// there, but its waits are tested.
TEST(HighResolutionTimer, PausesItsLengthEveryTime) {
    boost::asio::io_context context;
    vorivaver::platform::HighResolutionTimer timer(context.get_executor());
    expect_pauses_of_their_length(timer, context);
}
#endif

}  // namespace
