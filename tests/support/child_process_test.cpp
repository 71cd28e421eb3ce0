// The test helper that runs programs: what a quickly-exiting program wrote must all be
// there once its end has been seen, on both of its streams.
#include "child_process.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The shell that runs each case's commands: sh on POSIX, cmd on Windows.
#ifdef _WIN32
testsupport::ChildProcess shell(const std::string& command) { return {"cmd", {"/c", command}}; }
const std::string NUMBERS_TO_BOTH_STREAMS =
    "(for /l %i in (1,1,300) do @echo %i) & (for /l %i in (1,1,40) do @echo %i) 1>&2";
const std::string LAST_LINES_WITHOUT_LINE_END = "(echo one& <nul set /p =two) & (<nul set /p =oops) 1>&2";
const std::string STARTED_THEN_RUNS_ON = "echo started& ping -n 30 127.0.0.1 >nul";
#else
testsupport::ChildProcess shell(const std::string& command) { return {"/bin/sh", {"-c", command}}; }
const std::string NUMBERS_TO_BOTH_STREAMS = "seq 1 300; seq 1 40 >&2";
const std::string LAST_LINES_WITHOUT_LINE_END = "printf 'one\\ntwo'; printf 'oops' >&2";
const std::string STARTED_THEN_RUNS_ON = "echo started; exec sleep 30";
#endif

std::vector<std::string> numbers(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back(std::to_string(i));
    return lines;
}

// Keeps every core busy while it lives, so that the helper's own reader thread is scheduled
// late, as on a loaded machine.
class BusyCores {
public:
    BusyCores() {
        const unsigned count = 2 * std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this] {
                while (!stop_) {
                }
            });
    }
    ~BusyCores() {
        stop_ = true;
        for (auto& thread : threads_) thread.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

TEST(ChildProcess, OutputOfAProgramThatEndsAtOnceIsSeenWhole) {
    // Before wait_for_exit waited for the end of the output, runs on a busy machine saw the
    // exit before the lines.
    const BusyCores busy;
    for (int run = 0; run < 100; ++run) {
        testsupport::ChildProcess child = shell(NUMBERS_TO_BOTH_STREAMS);
        ASSERT_EQ(child.wait_for_exit(), 0);
        ASSERT_EQ(child.lines(), numbers(300)) << "run " << run;
        ASSERT_EQ(child.error_lines(), numbers(40)) << "run " << run;
    }
}

TEST(ChildProcess, KeepsALastLineWithoutLineEnd) {
    testsupport::ChildProcess child = shell(LAST_LINES_WITHOUT_LINE_END);
    ASSERT_EQ(child.wait_for_exit(), 0);
    EXPECT_EQ(child.lines(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(child.error_lines(), (std::vector<std::string>{"oops"}));
}

TEST(ChildProcess, ReportsNoStatusForAProgramThatOutlivesTheDeadline) {
    testsupport::ChildProcess child = shell(STARTED_THEN_RUNS_ON);
    ASSERT_TRUE(child.wait_for_exact_line("started"));
    EXPECT_EQ(child.wait_for_exit(std::chrono::milliseconds(50)), std::nullopt);
}

}  // namespace
