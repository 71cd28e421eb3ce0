#include "settings/parser_guard.hpp"

#include <cctype>
#include <string>

namespace vorivaver {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

bool is_key_byte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The code points toml++ 3.3's table of whitespace has no answer for: asked about one, it
// reaches a branch it marks unreachable (undefined behaviour). The parser asks about any
// character beyond ASCII outside strings, about those that follow the first character of a
// number (strings or not), and in a multi-line string about those after a backslash.
bool unanswered_by_the_parser(char32_t c) {
    return (c >= 0xA1 && c <= 0x499) || (c >= 0x2C5E && c <= 0x3057 && c != 0x3000) || (c >= 0xFB26 && c <= 0xFEFE);
}

// What the parser takes for horizontal whitespace beyond ASCII.
bool is_wide_blank(char32_t c) {
    return c == 0xA0 || c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F ||
           c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

std::size_t sequence_length(unsigned char lead) { return lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4; }

// The code point of the UTF-8 sequence at the start of `text` (the parser refuses a text
// that is not UTF-8 itself; a broken sequence here reads as something harmless).
char32_t code_point_at(std::string_view text) {
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) & 0x3f : 0; };
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0xe0) return static_cast<char32_t>(((lead & 0x1f) << 6) | byte(1));
    if (lead < 0xf0) return static_cast<char32_t>(((lead & 0x0f) << 12) | (byte(1) << 6) | byte(2));
    return static_cast<char32_t>(((lead & 0x07) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3));
}

// A lexical scan that follows the parser in what is string and comment: a string never ends
// later here than in the parser (a one-line string ends at its line's end, where the parser
// stops with an error), so nothing the parser reads as structure is skipped as text.
class Scan {
public:
    explicit Scan(std::string_view text) : text_(text) {
        if (text_.starts_with(BYTE_ORDER_MARK)) at_ = BYTE_ORDER_MARK.size();
    }

    std::optional<SettingsSyntaxError> run() {
        while (at_ < text_.size() && !error_) step();
        return error_;
    }

private:
    void step() {
        const auto c = static_cast<unsigned char>(text_[at_]);
        const char before = before_;
        if (c != ' ' && c != '\t' && c != '#') before_ = static_cast<char>(c);
        if ((std::isdigit(c) || c == '+' || c == '-') && std::string_view("=[{,\n").find(before) != std::string_view::npos)
            check_read_ahead();
        if (error_) return;
        if (c >= 0x80) {
            // TOML has them in strings and comments alone.
            fail(at_, "a character beyond ASCII outside quotes and comments");
        } else if (c == '#') {
            end_key();
            while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        } else if (c == '"' || c == '\'') {
            // Elsewhere the parser may be reading a number or a word, and reads on into what
            // would be the string here.
            if (std::string_view("\n=[{,.").find(before) == std::string_view::npos)
                return fail(at_, "a quote where no string can begin");
            const std::size_t start = at_;
            skip_string(static_cast<char>(c));
            key_part(start);
        } else if (is_key_byte(c)) {
            const std::size_t start = at_;
            while (at_ < text_.size() && is_key_byte(static_cast<unsigned char>(text_[at_]))) ++at_;
            key_part(start);
        } else if (c == ' ' || c == '\t') {
            ++at_;  // a dotted key may have blanks around its dots
        } else if (c == '.') {
            if (parts_ > 0 && !after_dot_)
                after_dot_ = true;
            else
                end_key();
            ++at_;
        } else if (c == '[' || c == '{') {
            end_key();
            if (++depth_ > MAX_NESTING)
                fail(at_, "lists or tables nested more than " + std::to_string(MAX_NESTING) + " deep");
            ++at_;
        } else {
            if ((c == ']' || c == '}') && depth_ > 0) --depth_;
            end_key();
            ++at_;
        }
    }

    // One part of a key (or a word of a value, which never has more than two parts).
    void key_part(std::size_t start) {
        if (parts_ == 0 || !after_dot_) {
            parts_ = 1;
            key_start_ = start;
        } else if (++parts_ > MAX_KEY_PARTS) {
            fail(key_start_, "a key with more than " + std::to_string(MAX_KEY_PARTS) + " parts");
        }
        after_dot_ = false;
    }

    void end_key() {
        parts_ = 0;
        after_dot_ = false;
    }

    void skip_string(char quote) {
        if (text_.substr(at_, 3) == std::string(3, quote)) return skip_multi_line(quote);
        ++at_;
        while (at_ < text_.size() && text_[at_] != '\n') {
            if (text_[at_] == quote) {
                ++at_;
                return;
            }
            at_ += quote == '"' && text_[at_] == '\\' && at_ + 1 < text_.size() && text_[at_ + 1] != '\n' ? 2 : 1;
        }
    }

    // Ends at the first run of three or more quotes (up to two of which belong to the text).
    void skip_multi_line(char quote) {
        at_ += 3;
        while (at_ < text_.size() && !error_) {
            if (quote == '"' && text_[at_] == '\\') {
                check_after_backslash();
                at_ += 2;
                continue;
            }
            std::size_t run = 0;
            while (at_ + run < text_.size() && text_[at_ + run] == quote) ++run;
            at_ += run > 0 ? run : 1;
            if (run >= 3) return;
        }
    }

    // Of a value that begins with a digit or a sign, the parser reads up to READ_AHEAD
    // characters, strings or not, until one that ends a value, asking of each whether it does.
    void check_read_ahead() {
        constexpr std::size_t READ_AHEAD = 127;
        std::size_t at = at_;
        for (std::size_t read = 0; at < text_.size() && read < READ_AHEAD; ++read) {
            const auto lead = static_cast<unsigned char>(text_[at]);
            if (lead < 0x80) {
                if (std::string_view(" \t\n\v\f\r]},#").find(text_[at]) != std::string_view::npos) return;
                ++at;
                continue;
            }
            const char32_t c = code_point_at(text_.substr(at));
            if (unanswered_by_the_parser(c)) return fail(at, "a character the parser cannot take right after a number");
            if (is_wide_blank(c) || c == 0x85 || c == 0x2028 || c == 0x2029) return;
            at += sequence_length(lead);
        }
    }

    // The parser asks whether the character after a backslash is whitespace, and after a
    // line-ending backslash, each character until the first that is not.
    void check_after_backslash() {
        for (std::size_t at = at_ + 1; at < text_.size();) {
            const auto lead = static_cast<unsigned char>(text_[at]);
            if (lead < 0x80) {
                if (!is_blank(text_[at])) return;
                ++at;
                continue;
            }
            const char32_t c = code_point_at(text_.substr(at));
            if (unanswered_by_the_parser(c))
                return fail(at, "a backslash in a multi-line string followed by a character the parser cannot take");
            if (!is_wide_blank(c)) return;
            at += sequence_length(lead);
        }
    }

    void fail(std::size_t where, std::string reason) {
        SettingsSyntaxError error{1, 1, std::move(reason)};
        for (std::size_t i = 0; i < where; ++i) {
            if (text_[i] == '\n') {
                ++error.line;
                error.column = 1;
            } else if ((static_cast<unsigned char>(text_[i]) & 0xc0) != 0x80) {
                ++error.column;  // characters, not bytes
            }
        }
        error_ = std::move(error);
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t depth_ = 0;
    std::size_t parts_ = 0;  // of the key being read; 0 between keys
    std::size_t key_start_ = 0;
    bool after_dot_ = false;
    char before_ = '\n';  // the last character outside strings, blanks and comments aside
    std::optional<SettingsSyntaxError> error_;
};

}  // namespace

std::optional<SettingsSyntaxError> find_unsafe_text(std::string_view text) { return Scan(text).run(); }

}  // namespace vorivaver
