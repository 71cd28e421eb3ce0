// Text from the other side of a connection in a log line: control characters and bytes
// that are not UTF-8 escaped, everything else as it came, and long texts cut between whole
// characters with what was left out counted.
#include "ombrixapi/printable_text.hpp"

#include <gtest/gtest.h>

namespace {

using ombrixapi::cut_to_bytes;
using ombrixapi::printable_text;

TEST(PrintableText, EscapesControlsAndBytesThatAreNotUtf8) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Plain text, 日本語 and C:\\models\\a.model 😀", "Plain text, 日本語 and C:\\models\\a.model 😀"},
        {std::string("nul\0end", 7), "nul\\u0000end"},
        {"line\r\nend\ttab\bback\fform", "line\\r\\nend\\ttab\\bback\\fform"},
        {"\x1b[2Jclear\x7f", "\\u001b[2Jclear\\u007f"},
        {"\xc2\x9b" "31m and \xc2\x80 and \xc2\xa0", "\\u009b31m and \\u0080 and \xc2\xa0"},  // C1 controls; NBSP kept
        {"Pad \x9b" "31m", "Pad \\x9b31m"},                        // the 8-bit CSI alone
        {"ends with a lone \xc2", "ends with a lone \\xc2"},       // a character cut short
        {"\xe6\x97" "x", "\\xe6\\x97x"},                           // two bytes of a three-byte one
        {"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80", "\\xc0\\xaf \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"},  // overlong, surrogate, past U+10FFFF
        {"\xff\xfe", "\\xff\\xfe"},
    };
    for (const auto& c : cases) EXPECT_EQ(printable_text(c.text), c.shown) << c.shown;
}

TEST(PrintableText, CutsLongTextsBetweenWholeCharacters) {
    const struct {
        std::string text;
        std::size_t limit;
        std::string cut;
    } cases[] = {
        {"abcd", 4, "abcd"},
        {"abcde", 4, "abcd (1 more bytes)"},
        {"日本語です", 4, "日 (12 more bytes)"},  // 3 bytes each: the cut never splits one
        {"ééé", 3, "é (4 more bytes)"},
        {"\x9b\x9b\x9b\x9b\x9b", 3, "\x9b\x9b\x9b (2 more bytes)"},  // not UTF-8: cut by bytes
        {"", 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(cut_to_bytes(c.text, c.limit), c.cut) << c.text;

    const std::string megabyte(1024 * 1024, '\x01');
    EXPECT_EQ(ombrixapi::printable_in_log(megabyte), printable_text(megabyte.substr(0, 4096)) + " (1044480 more bytes)");
}

}  // namespace
