#include "ombrixapi/json_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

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

void append_u_escape(std::string& out, std::uint32_t unit) {
    const char escape[6] = {'\\', 'u', HEX_DIGITS[(unit >> 12) & 0xf], HEX_DIGITS[(unit >> 8) & 0xf],
                            HEX_DIGITS[(unit >> 4) & 0xf], HEX_DIGITS[unit & 0xf]};
    out.append(escape, 6);
}

// Decodes one UTF-8 sequence starting at text[i]; returns its length, or 0 when the bytes
// there are not a valid, shortest-form sequence of a scalar value.
std::size_t decode_utf8(std::string_view text, std::size_t i, std::uint32_t& code_point) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    std::uint32_t minimum;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, code_point = lead & 0x1f, minimum = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, code_point = lead & 0x0f, minimum = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, code_point = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xc0) != 0x80) return 0;
        code_point = (code_point << 6) | (next & 0x3f);
    }
    if (code_point < minimum || code_point > 0x10ffff || (code_point >= 0xd800 && code_point <= 0xdfff)) return 0;
    return length;
}

void append_string(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && PLAIN[static_cast<unsigned char>(text[run])]) ++run;
        out.append(text.data() + i, run - i);
        i = run;
        if (i == text.size()) break;

        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"': out.append("\\\""); ++i; continue;
            case '\\': out.append("\\\\"); ++i; continue;
            case '\b': out.append("\\b"); ++i; continue;
            case '\f': out.append("\\f"); ++i; continue;
            case '\n': out.append("\\n"); ++i; continue;
            case '\r': out.append("\\r"); ++i; continue;
            case '\t': out.append("\\t"); ++i; continue;
            default: break;
        }
        if (c < 0x80) {
            append_u_escape(out, c);
            ++i;
            continue;
        }
        std::uint32_t code_point = 0;
        const std::size_t length = decode_utf8(text, i, code_point);
        if (length == 0) {
            append_u_escape(out, 0xfffd);
            ++i;
        } else if (code_point > 0xffff) {
            const std::uint32_t offset = code_point - 0x10000;
            append_u_escape(out, 0xd800 + (offset >> 10));
            append_u_escape(out, 0xdc00 + (offset & 0x3ff));
            i += length;
        } else {
            append_u_escape(out, code_point);
            i += length;
        }
    }
    out.push_back('"');
}

template <typename Integer>
void append_integer(std::string& out, Integer value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

void append_real(std::string& out, double value) {
    if (std::isnan(value)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-Infinity" : "Infinity");
        return;
    }
    if (value == 0) {
        out.append(std::signbit(value) ? "-0.0" : "0.0");
        return;
    }

    // Shortest round-trip digits in scientific form, e.g. "-3.0517578125e-05"; then laid
    // out again: fixed notation while the decimal exponent lies in [-4, 16).
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    if (mantissa.front() == '-') {
        out.push_back('-');
        mantissa.remove_prefix(1);
    }
    int exponent = 0;
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), scientific.data() + scientific.size(),
                    exponent);

    if (exponent < -4 || exponent >= 16) {
        out.append(mantissa);
        out.append(scientific.substr(e));
        return;
    }

    char digits[20];
    std::size_t digit_count = 0;
    for (const char c : mantissa)
        if (c != '.') digits[digit_count++] = c;

    const int point = exponent + 1;  // digits before the decimal point
    if (point <= 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-point), '0');
        out.append(digits, digit_count);
    } else if (static_cast<std::size_t>(point) < digit_count) {
        out.append(digits, static_cast<std::size_t>(point));
        out.push_back('.');
        out.append(digits + point, digit_count - static_cast<std::size_t>(point));
    } else {
        out.append(digits, digit_count);
        out.append(static_cast<std::size_t>(point) - digit_count, '0');
        out.append(".0");
    }
}

std::string format_real(double value) {
    std::string out;
    append_real(out, value);
    return out;
}

void append_json_text(std::string& out, const boost::json::value& value) {
    switch (value.kind()) {
        case boost::json::kind::null: out.append("null"); return;
        case boost::json::kind::bool_: out.append(value.get_bool() ? "true" : "false"); return;
        case boost::json::kind::int64: append_integer(out, value.get_int64()); return;
        case boost::json::kind::uint64: append_integer(out, value.get_uint64()); return;
        case boost::json::kind::double_: append_real(out, value.get_double()); return;
        case boost::json::kind::string: append_string(out, value.get_string()); return;
        case boost::json::kind::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& element : value.get_array()) {
                if (!first) out.append(", ");
                first = false;
                append_json_text(out, element);
            }
            out.push_back(']');
            return;
        }
        case boost::json::kind::object: {
            out.push_back('{');
            bool first = true;
            for (const auto& member : value.get_object()) {
                if (!first) out.append(", ");
                first = false;
                append_string(out, member.key());
                out.append(": ");
                append_json_text(out, member.value());
            }
            out.push_back('}');
            return;
        }
    }
}

std::string to_json_text(const boost::json::value& value) {
    std::string out;
    out.reserve(256);
    append_json_text(out, value);
    return out;
}

}  // namespace ombrixapi
