#include "ombrixapi/utils.hpp"

#include <cstdio>

namespace ombrixapi {
namespace {

void append_escape(std::string& out, unsigned code) {
    switch (code) {
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    char escape[7];
    std::snprintf(escape, sizeof escape, "\\u%04x", code);
    out += escape;
}

}  // namespace

std::string printable_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) {
            append_escape(out, byte);
            continue;
        }
        // U+0080 to U+009F are 0xC2 followed by 0x80 to 0x9F in UTF-8.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            append_escape(out, next);
            ++i;
            continue;
        }
        out += static_cast<char>(byte);
    }
    return out;
}

}  // namespace ombrixapi
