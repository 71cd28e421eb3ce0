#include "wire_text_checker.hpp"

#include "utf8_oracle.hpp"

#include "ombrixapi/json_text.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzz {
namespace {

class WireTextChecker {
public:
    explicit WireTextChecker(std::string_view text) : text_(text) {}

    void check(const boost::json::value& expected) {
        for (std::size_t k = 0; k < text_.size(); ++k) {
            const auto c = static_cast<unsigned char>(text_[k]);
            if (c < 0x20 || c > 0x7e) {
                at_ = k;
                fail("a byte outside printable ASCII");
            }
        }
        value(expected);
        if (at_ != text_.size()) fail("text after the value");
    }

private:
    [[noreturn]] void fail(const char* why) const {
        const std::size_t from = at_ < 60 ? 0 : at_ - 60;
        std::fprintf(stderr, "wire text rule broken at offset %zu: %s\n  ...%.*s<here>%.*s...\n", at_, why,
                     static_cast<int>(at_ - from), text_.data() + from,
                     static_cast<int>(std::min<std::size_t>(60, text_.size() - at_)), text_.data() + at_);
        __builtin_trap();
    }

    char next() {
        if (at_ >= text_.size()) fail("the text ends early");
        return text_[at_++];
    }

    void literal(std::string_view word, const char* why) {
        if (text_.substr(at_, word.size()) != word) fail(why);
        at_ += word.size();
    }

    void value(const boost::json::value& expected) {
        switch (expected.kind()) {
            case boost::json::kind::null: return literal("null", "null expected");
            case boost::json::kind::bool_: return literal(expected.get_bool() ? "true" : "false", "a boolean expected");
            case boost::json::kind::int64: return integer(expected.get_int64());
            case boost::json::kind::uint64: return integer(expected.get_uint64());
            case boost::json::kind::double_: return real(expected.get_double());
            case boost::json::kind::string: return string(expected.get_string());
            case boost::json::kind::array: {
                literal("[", "an array expected");
                bool first = true;
                for (const auto& element : expected.get_array()) {
                    if (!first) literal(", ", "\", \" between elements expected");
                    first = false;
                    value(element);
                }
                return literal("]", "the end of the array expected");
            }
            case boost::json::kind::object: {
                literal("{", "an object expected");
                bool first = true;
                for (const auto& member : expected.get_object()) {
                    if (!first) literal(", ", "\", \" between members expected");
                    first = false;
                    string(member.key());
                    literal(": ", "\": \" after a key expected");
                    value(member.value());
                }
                return literal("}", "the end of the object expected");
            }
        }
    }

    // The number token at the read position: sign, digits, fraction, exponent.
    std::string_view number_token() {
        const std::size_t start = at_;
        while (at_ < text_.size() && std::string_view("+-0123456789.e").find(text_[at_]) != std::string_view::npos) ++at_;
        return text_.substr(start, at_ - start);
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?(e[+-]?[0-9]+)?
    static bool is_json_number(std::string_view token) {
        std::size_t k = token.starts_with('-') ? 1 : 0;
        const auto digits = [&] {
            const std::size_t from = k;
            while (k < token.size() && token[k] >= '0' && token[k] <= '9') ++k;
            return k - from;
        };
        const std::size_t whole_start = k;
        const std::size_t whole = digits();
        if (whole == 0 || (whole > 1 && token[whole_start] == '0')) return false;
        if (k < token.size() && token[k] == '.') {
            ++k;
            if (digits() == 0) return false;
        }
        if (k < token.size() && token[k] == 'e') {
            ++k;
            if (k < token.size() && (token[k] == '+' || token[k] == '-')) ++k;
            if (digits() == 0) return false;
        }
        return k == token.size();
    }

    template <typename Integer>
    void integer(Integer expected) {
        const std::string_view token = number_token();
        const std::string_view digits = token.substr(token.starts_with('-') ? 1 : 0);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
            fail("an integer in plain decimal expected");
        if (digits.size() > 1 && digits.front() == '0') fail("an integer with a leading zero");
        Integer read{};
        const auto result = std::from_chars(token.data(), token.data() + token.size(), read);
        if (result.ec != std::errc() || read != expected) fail("the integer reads back as another number");
    }

    void real(double expected) {
        if (std::isnan(expected)) return literal("NaN", "NaN expected");
        if (std::isinf(expected)) return literal(expected < 0 ? "-Infinity" : "Infinity", "an infinity expected");
        const std::size_t start = at_;
        const std::string_view token = number_token();
        if (!is_json_number(token)) {
            at_ = start;
            fail("a real outside the JSON number grammar");
        }
        const std::size_t e = token.find('e');
        const double magnitude = std::fabs(expected);
        if (magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16)) {
            if (e == std::string_view::npos) fail("a real this size needs the exponent form");
            const std::string_view exponent = token.substr(e + 1);
            if (exponent.size() < 3 || (exponent[0] != '+' && exponent[0] != '-') ||
                exponent.substr(1).find_first_not_of("0123456789") != std::string_view::npos)
                fail("an exponent needs a sign and at least two digits");
        } else if (e != std::string_view::npos || token.find('.') == std::string_view::npos) {
            fail("a real this size needs the fixed form with a fraction");
        }
        double read = 0;
        const auto result = std::from_chars(token.data(), token.data() + token.size(), read);
        if (result.ec != std::errc() || result.ptr != token.data() + token.size() ||
            std::bit_cast<std::uint64_t>(read) != std::bit_cast<std::uint64_t>(expected)) {
            at_ = start;
            fail("the real reads back as another double");
        }
        if (token != ombrixapi::format_real(expected)) fail("format_real gives another text for this real");
    }

    std::uint32_t hex_unit() {
        std::uint32_t unit = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = next();
            const auto digit = std::string_view("0123456789abcdef").find(c);
            if (digit == std::string_view::npos) fail("\\u needs four lower-case hex digits");
            unit = unit * 16 + static_cast<std::uint32_t>(digit);
        }
        return unit;
    }

    void string(std::string_view expected) {
        literal("\"", "a string expected");
        std::string read;
        for (;;) {
            const char c = next();
            if (c == '"') break;
            if (c != '\\') {
                read.push_back(c);
                continue;
            }
            const char escape = next();
            switch (escape) {
                case '"': read.push_back('"'); continue;
                case '\\': read.push_back('\\'); continue;
                case 'b': read.push_back('\b'); continue;
                case 'f': read.push_back('\f'); continue;
                case 'n': read.push_back('\n'); continue;
                case 'r': read.push_back('\r'); continue;
                case 't': read.push_back('\t'); continue;
                case 'u': break;
                case '/': fail("an escaped solidus");
                default: fail("an unknown escape");
            }
            std::uint32_t unit = hex_unit();
            if (unit >= 0x20 && unit < 0x7f) fail("\\u for a printable ASCII character");
            if (unit == '\b' || unit == '\f' || unit == '\n' || unit == '\r' || unit == '\t')
                fail("\\u where a short escape exists");
            if (unit >= 0xdc00 && unit <= 0xdfff) fail("a low surrogate without its high one");
            if (unit >= 0xd800 && unit <= 0xdbff) {
                literal("\\u", "a high surrogate without its low one");
                const std::uint32_t low = hex_unit();
                if (low < 0xdc00 || low > 0xdfff) fail("a high surrogate without its low one");
                unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
            }
            append_utf8(read, unit);
        }
        if (read != with_replacements(expected)) fail("the string reads back as another text");
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

void check_wire_text(std::string_view text, const boost::json::value& expected) {
    WireTextChecker(text).check(expected);
}

}  // namespace fuzz
