#include "ombrixapi/json_text.hpp"

#include "json_append.hpp"
#include "utf8.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ombrixapi {
namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

// Bytes that may be copied as they are: printable ASCII except the quotation mark and
// the reverse solidus.
constexpr std::array<bool, 256> make_plain_table() {
    std::array<bool, 256> table{};
    for (int c = 0x20; c <= 0x7e; ++c) table[c] = c != '"' && c != '\\';
    return table;
}
constexpr auto PLAIN = make_plain_table();

// Writes through a raw pointer into a std::string that is grown ahead of each token, so
// the per-character work carries no capacity checks. The string is cut to the written
// length when the writer goes.
class TextWriter {
public:
    // A whole message: the string's whole capacity is made room at once.
    explicit TextWriter(std::string& out) : TextWriter(out, std::max<std::size_t>(out.capacity() - out.size(), 256)) {}
    // One token: only the room it may need, so that writing a token into a long string
    // costs no more than the token.
    TextWriter(std::string& out, std::size_t room) : out_(out), length_(out.size()) { out_.resize(length_ + room); }
    ~TextWriter() { out_.resize(length_); }
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    /// Room for at least `count` more bytes; returns where they go.
    char* reserve(std::size_t count) {
        if (length_ + count > out_.size()) out_.resize(std::max(out_.size() * 2, length_ + count));
        return out_.data() + length_;
    }
    void commit(char* end) { length_ = static_cast<std::size_t>(end - out_.data()); }

    void write(std::string_view text) {
        char* at = reserve(text.size());
        std::memcpy(at, text.data(), text.size());
        commit(at + text.size());
    }
    void write(char c) {
        char* at = reserve(1);
        *at = c;
        commit(at + 1);
    }

private:
    std::string& out_;
    std::size_t length_;
};

char* write_u_escape(char* at, std::uint32_t unit) {
    at[0] = '\\';
    at[1] = 'u';
    at[2] = HEX_DIGITS[(unit >> 12) & 0xf];
    at[3] = HEX_DIGITS[(unit >> 8) & 0xf];
    at[4] = HEX_DIGITS[(unit >> 4) & 0xf];
    at[5] = HEX_DIGITS[unit & 0xf];
    return at + 6;
}

char* write_short_escape(char* at, char letter) {
    at[0] = '\\';
    at[1] = letter;
    return at + 2;
}

void write_string(TextWriter& writer, std::string_view text) {
    // Worst case: every byte becomes a six-character escape.
    char* at = writer.reserve(text.size() * 6 + 2);
    *at++ = '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (PLAIN[c]) {
            *at++ = static_cast<char>(c);
            ++i;
            continue;
        }
        switch (c) {
            case '"': at = write_short_escape(at, '"'); ++i; continue;
            case '\\': at = write_short_escape(at, '\\'); ++i; continue;
            case '\b': at = write_short_escape(at, 'b'); ++i; continue;
            case '\f': at = write_short_escape(at, 'f'); ++i; continue;
            case '\n': at = write_short_escape(at, 'n'); ++i; continue;
            case '\r': at = write_short_escape(at, 'r'); ++i; continue;
            case '\t': at = write_short_escape(at, 't'); ++i; continue;
            default: break;
        }
        std::uint32_t code_point = 0;
        const std::size_t length = detail::decode_utf8(text, i, code_point);
        if (length == 0) {
            at = write_u_escape(at, 0xfffd);
            ++i;
        } else if (code_point > 0xffff) {
            const std::uint32_t offset = code_point - 0x10000;
            at = write_u_escape(at, 0xd800 + (offset >> 10));
            at = write_u_escape(at, 0xdc00 + (offset & 0x3ff));
            i += length;
        } else {
            at = write_u_escape(at, code_point);
            i += length;
        }
    }
    *at++ = '"';
    writer.commit(at);
}

template <typename Integer>
void write_integer(TextWriter& writer, Integer value) {
    char* at = writer.reserve(24);
    writer.commit(std::to_chars(at, at + 24, value).ptr);
}

// Lays out a finite, non-zero double: shortest round-trip digits from to_chars in
// scientific form ("-3.0517578125e-05"), then fixed notation while the decimal exponent
// lies in [-4, 16).
char* write_finite_real(char* at, double value) {
    char scientific[32];
    const char* end = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
    const char* mantissa = scientific;
    if (*mantissa == '-') {
        *at++ = '-';
        ++mantissa;
    }
    const char* e = static_cast<const char*>(std::memchr(mantissa, 'e', static_cast<std::size_t>(end - mantissa)));
    int exponent = 0;
    for (const char* p = e + 2; p < end; ++p) exponent = exponent * 10 + (*p - '0');
    if (e[1] == '-') exponent = -exponent;

    if (exponent < -4 || exponent >= 16) {
        const std::size_t length = static_cast<std::size_t>(end - mantissa);
        std::memcpy(at, mantissa, length);
        return at + length;
    }

    char digits[20];
    std::size_t count = 0;
    for (const char* p = mantissa; p < e; ++p)
        if (*p != '.') digits[count++] = *p;

    const int point = exponent + 1;  // digits before the decimal point
    if (point <= 0) {
        *at++ = '0';
        *at++ = '.';
        for (int k = point; k < 0; ++k) *at++ = '0';
        std::memcpy(at, digits, count);
        return at + count;
    }
    const std::size_t whole = static_cast<std::size_t>(point);
    if (whole < count) {
        std::memcpy(at, digits, whole);
        at += whole;
        *at++ = '.';
        std::memcpy(at, digits + whole, count - whole);
        return at + (count - whole);
    }
    std::memcpy(at, digits, count);
    at += count;
    for (std::size_t k = count; k < whole; ++k) *at++ = '0';
    *at++ = '.';
    *at++ = '0';
    return at;
}

void write_real(TextWriter& writer, double value) {
    if (std::isnan(value)) return writer.write("NaN");
    if (std::isinf(value)) return writer.write(value < 0 ? "-Infinity" : "Infinity");
    if (value == 0) return writer.write(std::signbit(value) ? "-0.0" : "0.0");
    char* at = writer.reserve(40);
    writer.commit(write_finite_real(at, value));
}

void write_value(TextWriter& writer, const boost::json::value& value) {
    switch (value.kind()) {
        case boost::json::kind::null: return writer.write("null");
        case boost::json::kind::bool_: return writer.write(value.get_bool() ? "true" : "false");
        case boost::json::kind::int64: return write_integer(writer, value.get_int64());
        case boost::json::kind::uint64: return write_integer(writer, value.get_uint64());
        case boost::json::kind::double_: return write_real(writer, value.get_double());
        case boost::json::kind::string: return write_string(writer, value.get_string());
        case boost::json::kind::array: {
            writer.write('[');
            bool first = true;
            for (const auto& element : value.get_array()) {
                if (!first) writer.write(", ");
                first = false;
                write_value(writer, element);
            }
            return writer.write(']');
        }
        case boost::json::kind::object: {
            writer.write('{');
            bool first = true;
            for (const auto& member : value.get_object()) {
                if (!first) writer.write(", ");
                first = false;
                write_string(writer, member.key());
                writer.write(": ");
                write_value(writer, member.value());
            }
            return writer.write('}');
        }
    }
}

void append_real(std::string& out, double value) {
    TextWriter writer(out);
    write_real(writer, value);
}

}  // namespace

std::string format_real(double value) {
    if (!std::isfinite(value) || value == 0) {
        std::string out;
        append_real(out, value);
        return out;
    }
    char text[40];
    return std::string(text, write_finite_real(text, value));
}

void detail::append_json_text(std::string& out, const boost::json::value& value) {
    TextWriter writer(out);
    write_value(writer, value);
}

void detail::append_json_string(std::string& out, std::string_view text) {
    TextWriter writer(out, text.size() * 6 + 2);
    write_string(writer, text);
}

void detail::append_json_number(std::string& out, const Number& number) {
    TextWriter writer(out, 40);
    if (const auto* integer = std::get_if<std::int64_t>(&number)) return write_integer(writer, *integer);
    write_real(writer, std::get<double>(number));
}

std::string to_json_text(const boost::json::value& value) {
    std::string out;
    out.reserve(2048);  // one allocation for every message the plugin sends
    detail::append_json_text(out, value);
    return out;
}

}  // namespace ombrixapi
