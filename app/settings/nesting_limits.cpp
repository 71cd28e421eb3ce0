#include "settings/nesting_limits.hpp"

#include <string>

namespace vorivaver {
namespace {

// Bytes of a bare key, and every byte beyond ASCII: the scan must count at least every key
// part the parser may read, so it takes more for a part rather than less.
bool is_key_byte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c >= 0x80;
}

// A lexical scan that follows the parser in what is string and comment: a string never ends
// later here than in the parser (a one-line string ends at its line's end, where the parser
// stops with an error), so nothing the parser reads as structure is skipped as text.
class Scan {
public:
    explicit Scan(std::string_view text) : text_(text) {}

    std::optional<SettingsSyntaxError> run() {
        while (at_ < text_.size() && !error_) step();
        return error_;
    }

private:
    void step() {
        const auto c = static_cast<unsigned char>(text_[at_]);
        if (c == '#') {
            end_key();
            while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        } else if (c == '"' || c == '\'') {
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
        while (at_ < text_.size()) {
            if (quote == '"' && text_[at_] == '\\') {
                at_ += 2;
                continue;
            }
            std::size_t run = 0;
            while (at_ + run < text_.size() && text_[at_ + run] == quote) ++run;
            at_ += run > 0 ? run : 1;
            if (run >= 3) return;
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
    std::optional<SettingsSyntaxError> error_;
};

}  // namespace

std::optional<SettingsSyntaxError> find_excess_nesting(std::string_view text) { return Scan(text).run(); }

}  // namespace vorivaver
