#include "ombrixapi/printable_text.hpp"

#include "utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace ombrixapi {
namespace {

void append_control_escape(std::string& out, std::uint32_t code) {
    switch (code) {
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    char escape[7];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code));
    out += escape;
}

void append_byte_escape(std::string& out, unsigned char byte) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(byte));
    out += escape;
}

bool is_control(std::uint32_t code) { return code < 0x20 || (code >= 0x7f && code <= 0x9f); }

}  // namespace

std::string printable_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = detail::decode_utf8(text, i, code);
        if (length == 0) {
            append_byte_escape(out, static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (is_control(code)) {
            append_control_escape(out, code);
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

std::string_view whole_characters(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = 0;
    for (;;) {
        std::uint32_t code = 0;
        const std::size_t length = std::max<std::size_t>(detail::decode_utf8(text, end, code), 1);
        if (end + length > limit) return text.substr(0, end);
        end += length;
    }
}

std::string cut_to_bytes(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    const std::string_view kept = whole_characters(text, limit);
    return std::string(kept) + " (" + std::to_string(text.size() - kept.size()) + " more bytes)";
}

std::string printable_in_log(std::string_view text) { return printable_text(cut_to_bytes(text, LOGGED_TEXT_LIMIT)); }

}  // namespace ombrixapi
