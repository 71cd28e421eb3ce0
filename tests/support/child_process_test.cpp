// The test helper that runs programs: what a quickly-exiting program wrote must all be
// there once its end has been seen, on both of its streams.
#include "child_process.hpp"
#include "test_programs.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

testsupport::ChildProcess helper(const std::vector<std::string>& arguments) {
    return {testsupport::utf8(testsupport::program_path("child_process_helper")), arguments};
}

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
        testsupport::ChildProcess child = helper({"numbers", "300", "40"});
        ASSERT_EQ(child.wait_for_exit(), 0);
        ASSERT_EQ(child.lines(), numbers(300)) << "run " << run;
        ASSERT_EQ(child.error_lines(), numbers(40)) << "run " << run;
    }
}

TEST(ChildProcess, KeepsALastLineWithoutLineEnd) {
    testsupport::ChildProcess child = helper({"unfinished"});
    ASSERT_EQ(child.wait_for_exit(), 0);
    EXPECT_EQ(child.lines(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(child.error_lines(), (std::vector<std::string>{"oops"}));
}

TEST(ChildProcess, ReportsNoStatusForAProgramThatOutlivesTheDeadline) {
    testsupport::ChildProcess child = helper({"linger"});
    ASSERT_TRUE(child.wait_for_exact_line("started"));
    EXPECT_EQ(child.wait_for_exit(std::chrono::milliseconds(50)), std::nullopt);
}

}  // namespace
