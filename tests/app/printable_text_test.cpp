// Host text in log lines and on the screen: control characters escaped, everything else as
// it came, and long texts cut between whole characters.
#include "bounded_text.hpp"
#include "log_line_budget.hpp"
#include "printable_text.hpp"
#include "log_capture.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Printable, EscapesControlCharactersAndKeepsEverythingElse) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Plain text, 日本語 and C:\\models\\a.model", "Plain text, 日本語 and C:\\models\\a.model"},
        {std::string("nul\0end", 7), "nul\\u0000end"},
        {"line\r\nend\ttab\bback\fform", "line\\r\\nend\\ttab\\bback\\fform"},
        {"\x1b[2Jclear\x7f", "\\u001b[2Jclear\\u007f"},
        {"\xc2\x9b" "31m and \xc2\x80 and \xc2\xa0", "\\u009b31m and \\u0080 and \xc2\xa0"},  // C1 controls; NBSP kept
        {"ends with a lone \xc2", "ends with a lone \xc2"},
    };
    for (const auto& c : cases) EXPECT_EQ(vorivaver::printable(c.text), c.shown) << c.shown;
}

TEST(BoundedText, CutsLongTextsBetweenWholeCharacters) {
    const struct {
        std::string text;
        std::size_t limit;
        std::string shortened;
        std::string cut;
    } cases[] = {
        {"abcd", 4, "abcd", "abcd"},
        {"abcde", 4, "abc…", "abcd (1 more bytes)"},
        {"日本語です", 4, "日本語…", "日 (12 more bytes)"},  // 3 bytes each: the cut never splits one
        {"ééé", 3, "ééé", "é (4 more bytes)"},
        {"", 1, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorivaver::shortened(c.text, c.limit), c.shortened) << c.text;
        EXPECT_EQ(vorivaver::cut_to_bytes(c.text, c.limit), c.cut) << c.text;
    }
    const std::string megabyte(1024 * 1024, '\x01');
    const std::string logged = vorivaver::printable_in_log(megabyte);
    EXPECT_EQ(logged, vorivaver::printable(megabyte.substr(0, 4096)) + " (1044480 more bytes)");
}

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
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"7 event lines left out of the log (more than 3 a second)"}));
    budget.report_left_out(start + std::chrono::seconds(5));
    EXPECT_EQ(log.lines().size(), 1u) << "a second without a line left out says nothing";
}

}  // namespace
