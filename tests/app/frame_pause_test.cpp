// The frame loop's pause: each pause lasts about its length, pause after pause; what became
// ready during a pause has run when it ends; and on Windows one log line names the timer in
// use (under Wine, the standard one).

#include "log_capture.hpp"
#include "run_coroutine.hpp"
#include "platform/frame_pause.hpp"
#ifdef _WIN32
#include "platform/high_resolution_timer_windows.hpp"

#include <windows.h>
#else
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#endif

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds PAUSE{10};
constexpr int PAUSES = 3;

boost::asio::awaitable<void> pause_repeatedly(vorivaver::platform::FramePause& pause) {
    const std::chrono::milliseconds length = PAUSE;
    for (int i = 0; i < PAUSES; ++i) co_await pause.wait(length);
}

// A pause that ended at once, or only the first time, shows here; the margin allows for a
// system timer that ends a wait a little before the steady clock has moved on as far. No
// upper bound: a busy machine pauses longer.
template <typename Pauses>
void expect_pauses_of_their_length(Pauses pause_repeatedly) {
    const auto started = std::chrono::steady_clock::now();
    pause_repeatedly();
    EXPECT_GE(std::chrono::steady_clock::now() - started, PAUSES * PAUSE - 5ms);
}

TEST(FramePause, PausesItsLengthEveryTime) {
    boost::asio::io_context context;
    vorivaver::platform::FramePause pause(context.get_executor());
    expect_pauses_of_their_length([&] { testsupport::run_coroutine(context, pause_repeatedly(pause)); });
}

#ifndef _WIN32
// The pause holds up the event loop, so the frame that follows it relies on this: a reply or
// host event that arrived, and a timer that expired, while it slept have been handled. (On
// Windows a socket's completion comes from another thread, so nothing fixes when it is
// queued; the pause's own ordering there is the completion queue's.)
TEST(FramePause, EndsOnlyAfterWhatBecameReadyMeanwhileHasRun) {
    namespace ip = boost::asio::ip;
    boost::asio::io_context context;
    ip::tcp::acceptor acceptor(context, {ip::make_address("127.0.0.1"), 0});
    ip::tcp::socket reader(context);
    ip::tcp::socket writer(context);
    reader.connect(acceptor.local_endpoint());
    acceptor.accept(writer);
    vorivaver::platform::FramePause pause(context.get_executor());
    char byte = 0;
    bool read = false;
    bool expired = false;
    boost::asio::steady_timer timer(context);
    bool seen_after_the_pause = false;
    // Both become ready after the event loop last looked, before the pause.
    testsupport::run_coroutine(context, [&]() -> boost::asio::awaitable<void> {
        boost::asio::async_read(reader, boost::asio::buffer(&byte, 1),
                                [&](boost::system::error_code error, std::size_t) { read = !error; });
        timer.expires_after(0ms);
        timer.async_wait([&](boost::system::error_code error) { expired = !error; });
        boost::asio::write(writer, boost::asio::buffer("x", 1));  // on loopback, in the reader's buffer on return
        const std::chrono::milliseconds length = PAUSE;
        co_await pause.wait(length);
        seen_after_the_pause = read && expired;
    }());
    EXPECT_TRUE(seen_after_the_pause);
}
#endif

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
// there, but its sleeps are tested.
TEST(HighResolutionTimer, SleepsItsLengthEveryTime) {
    vorivaver::platform::HighResolutionTimer timer;
    expect_pauses_of_their_length([&] {
        for (int i = 0; i < PAUSES; ++i) timer.sleep(PAUSE);
    });
}
#endif

}  // namespace
