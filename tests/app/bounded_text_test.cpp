// Host text on the screen cut between whole characters, and the bound on log lines of one
// kind a second. (Log lines' own text: tests/ombrixapi/printable_text_test.cpp.)
#include "bounded_text.hpp"
#include "log_line_budget.hpp"
#include "log_capture.hpp"

#include <gtest/gtest.h>

namespace {

// The limit counts characters, not bytes, and the ellipsis is one of them: "abcde" at 4 keeps
// three letters. "ééé" takes six bytes in UTF-8 yet fits a limit of 3 untouched.
TEST(BoundedText, ShortensLongTextsBetweenWholeCharacters) {
    const struct {
        std::string text;
        std::size_t limit;
        std::string shortened;
    } cases[] = {
        {"abcd", 4, "abcd"},
        {"abcde", 4, "abc…"},
        {"日本語です", 4, "日本語…"},
        {"ééé", 3, "ééé"},
        {"", 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(vorivaver::shortened(c.text, c.limit), c.shortened) << c.text;
}

// The time is passed in, so the test need not sleep. Of ten lines in one instant three are
// admitted, leaving 10 - 3 = 7 to report.
TEST(LogLineBudget, LogsAtMostItsLinesASecondAndCountsTheRest) {
    testsupport::LogCapture log;
    vorivaver::LogLineBudget budget("event", 3);
    const auto start = std::chrono::steady_clock::now();
    int admitted = 0;
    for (int i = 0; i < 10; ++i) admitted += budget.admit(start);
    EXPECT_EQ(admitted, 3);
    budget.report_left_out(start + std::chrono::milliseconds(999));
    EXPECT_TRUE(log.lines().empty()) << "counted until the second is over";

    EXPECT_TRUE(budget.admit(start + std::chrono::seconds(1))) << "a new second, new lines";
    // Admitting a line in the new second is enough to log the count of the one before.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"7 event lines left out of the log (more than 3 a second)"}));
    budget.report_left_out(start + std::chrono::seconds(5));
    EXPECT_EQ(log.lines().size(), 1u) << "a second without a line left out says nothing";
}

}  // namespace
