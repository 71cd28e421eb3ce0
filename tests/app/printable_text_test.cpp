// Host text in log lines: control characters escaped, everything else as it came.
#include "printable_text.hpp"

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

}  // namespace
