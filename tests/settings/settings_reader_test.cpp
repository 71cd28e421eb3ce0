// The settings reader on texts the parser cannot safely take (keys of very many parts, deep
// nesting, characters its tables lack, texts that break its assumptions), and on floods of
// mistakes: a bounded answer, never a crash.
#include "settings/parser_guard.hpp"
#include "settings/settings_reader.hpp"
#include "settings_printers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorivaver::read_settings;
using vorivaver::Settings;

// Joins `count` copies with `between` only between them: ("a", 3, ".") gives "a.a.a", and a count
// of 0 gives an empty text.
std::string repeated(const std::string& part, std::size_t count, const std::string& between) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += (i > 0 ? between : "") + part;
    return text;
}

// Each text goes through both the guard alone and the whole reader. Texts just past a limit stand
// beside texts within it, and huge ones show that the answer doesn't depend on the stack.
TEST(SettingsReader, RefusesWhatTheParserCannotTakeBeforeParsing) {
    struct Case {
        const char* what;
        std::string text;
        // Both count from 1, and columns count characters, not bytes: after the line-ending
        // backslash come a blank, the three-byte U+3000 and a blank, so é is at column 4. Cases
        // without a reason leave them 0, unread.
        std::size_t line, column;
        std::string reason;  // empty: taken by the parser
    };
    const std::string parts = "a key with more than 32 parts";
    // The position is that of the bracket that goes too deep. In "x = [[[..." the lists begin at
    // column 5, so the 33rd is at 5 + 32 = 37; inline tables written "{y = " take five columns
    // each, so theirs is at 5 + 32 * 5 = 165.
    const std::string nested = "lists or tables nested more than 32 deep";
    const std::vector<Case> cases{
        // 200,000 parts overflowed the parser's stack.
        {"a header of 200,000 parts", "[window]\n[" + repeated("a", 200'000, ".") + "]\n", 2, 2, parts},
        {"a dotted key of 200,000 parts", "# x\n  " + repeated("a", 200'000, ".") + " = 1\n", 2, 3, parts},
        {"quoted parts with blanks", "[" + repeated("\"é\"", 33, " . ") + "]\n", 1, 2, parts},
        {"an inline table's dotted key", "x = {" + repeated("b", 40, ".") + " = 1}\n", 1, 6, parts},
        {"a header of 32 parts", "[" + repeated("a", 32, ".") + "]\n", 0, 0, ""},
        {"lists 200,000 deep", "x = " + std::string(200'000, '[') + "\n", 1, 37, nested},
        {"inline tables 33 deep", "x = " + repeated("{y = ", 33, "") + "1" + std::string(33, '}') + "\n", 1, 165,
         nested},
        {"lists 31 deep", "x = " + std::string(31, '[') + std::string(31, ']') + "\n", 0, 0, ""},
        {"brackets and dots in strings and comments",
         "a = \"" + std::string(100, '[') + "\"\nb = '" + repeated("c", 100, ".") + "'\n# " + std::string(100, '{') +
             "\nc = \"\"\"\n" + std::string(100, '[') + "\"\"\"\"\nd = '''" + repeated("e", 100, ".") + "'''''\n",
         0, 0, ""},
        {"a multi-line string's closing quotes do not hide what follows",
         "x = [\"\"\"a\"\"\"\", " + std::string(40, '[') + "\n", 1, 47, nested},
        {"a header's name in quotes, and a list beginning a line", "[ \"a\" ]\nb = [\n[1], [2]]\n", 0, 0, ""},
        // The parser reached a branch it marks unreachable for these.
        {"a character beyond ASCII outside quotes", "[window]\nlanguage = \"en\" Ξ\n", 2, 17,
         "a character beyond ASCII outside quotes and comments"},
        {"a quote where the parser reads a word", "x = true\"é\"\n", 1, 9, "a quote where no string can begin"},
        {"strings the parser reads as part of a number", "x = -\"é\"\ny=+[\"Ҕ\"]\n", 1, 7,
         "a character the parser cannot take right after a number"},
        {"numbers and strings apart", "x = [1, \"é\", -2,\n3, {a = 4}]\ny = 1 # é\n", 0, 0, ""},
        {"strings where strings begin", "\"a\" . 'b'.\"c\" = [\"d\", {\"e\" = 'f'}, [\n  \"g\"]]\n", 0, 0, ""},
        {"after a line-ending backslash", "a = \"\"\"x \\\n \u3000 é\"\"\"\n", 2, 4,
         "a backslash in a multi-line string followed by a character the parser cannot take"},
        {"beyond ASCII in strings, comments and after a line-ending backslash",
         "\xEF\xBB\xBF# é Ξ ぁ\na = \"é Ξ ぁ\"\nb = '''\nΞ'''\nc = \"\"\"x \\\n  日本\"\"\"\n", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto unsafe = vorivaver::find_unsafe_text(c.text);
        // Run for the accepted texts too, so that the parser really meets them and a crash there
        // fails the test.
        const auto reading = read_settings(c.text, Settings{});
        if (c.reason.empty()) {
            // The message is evaluated only when the expectation fails, which is when `unsafe`
            // holds a value to dereference.
            EXPECT_FALSE(unsafe) << unsafe->reason;
            continue;
        }
        // An assertion, since the next line dereferences the error.
        ASSERT_TRUE(reading.syntax_error);
        EXPECT_EQ(*reading.syntax_error, (vorivaver::SettingsSyntaxError{c.line, c.column, c.reason}));
        // A refused text gives back the settings passed in, even where a readable line such as
        // `language = "en"` comes before the mistake.
        EXPECT_EQ(reading.settings, Settings{});
    }
}

// The parser asserted (and with clang's optimiser assumed) what these break.
TEST(SettingsReader, TextsThatBreakTheParsersAssumptionsAreMistakes) {
    // Only the presence of a syntax error is checked here, not its position or wording.
    for (const std::string text : {"[.", "a = 1\n  [[ .b]]\n", "[[[a]]]\n", "9=[}", "x = {a = [}]}"}) {
        SCOPED_TRACE(text);
        const auto reading = read_settings(text, Settings{});
        EXPECT_TRUE(reading.syntax_error);
    }
}

TEST(SettingsReader, ListsTheFirstRefusalsOfAFloodAndCountsTheRest) {
    std::string text = "[window]\n";
    // The keys all differ because TOML forbids defining one twice: a repeated key would be one
    // syntax error instead of a flood of refused settings.
    for (int i = 0; i < 100'000; ++i) text += "k" + std::to_string(i) + " = 1\n";
    const auto reading = read_settings(text, Settings{});
    ASSERT_EQ(reading.refused.size(), vorivaver::LISTED_REFUSALS);
    // Listed and unlisted refusals together must make up all 100,000 keys, so none is lost from
    // the count.
    EXPECT_EQ(reading.unlisted, 100'000 - vorivaver::LISTED_REFUSALS);
    for (std::size_t i = 0; i < reading.refused.size(); ++i) {
        EXPECT_EQ(reading.refused[i].line, i + 2) << "in the order of the file";
        EXPECT_EQ(reading.refused[i].setting, "window.k" + std::to_string(i));
    }
}

}  // namespace
