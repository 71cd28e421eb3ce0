#include "utf8_oracle.hpp"

namespace fuzz {

std::size_t well_formed_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : -1; };
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    const auto tail = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k <= to; ++k)
            if (!within(byte(k), 0x80, 0xbf)) return false;
        return true;
    };
    const int lead = byte(0);
    if (within(lead, 0x00, 0x7f)) return 1;
    if (within(lead, 0xc2, 0xdf)) return tail(1, 1) ? 2 : 0;
    if (lead == 0xe0) return within(byte(1), 0xa0, 0xbf) && tail(2, 2) ? 3 : 0;
    if (within(lead, 0xe1, 0xec) || within(lead, 0xee, 0xef)) return tail(1, 2) ? 3 : 0;
    if (lead == 0xed) return within(byte(1), 0x80, 0x9f) && tail(2, 2) ? 3 : 0;
    if (lead == 0xf0) return within(byte(1), 0x90, 0xbf) && tail(2, 3) ? 4 : 0;
    if (within(lead, 0xf1, 0xf3)) return tail(1, 3) ? 4 : 0;
    if (lead == 0xf4) return within(byte(1), 0x80, 0x8f) && tail(2, 3) ? 4 : 0;
    return 0;
}

bool is_well_formed(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = well_formed_length(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string with_replacements(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = well_formed_length(text, at);
        if (length == 0) {
            out += "\xef\xbf\xbd";
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

void append_utf8(std::string& out, std::uint32_t code_point) {
    const auto put = [&](std::uint32_t unit) { out.push_back(static_cast<char>(unit)); };
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        put(0xc0 | (code_point >> 6));
        put(0x80 | (code_point & 0x3f));
    } else if (code_point < 0x10000) {
        put(0xe0 | (code_point >> 12));
        put(0x80 | ((code_point >> 6) & 0x3f));
        put(0x80 | (code_point & 0x3f));
    } else {
        put(0xf0 | (code_point >> 18));
        put(0x80 | ((code_point >> 12) & 0x3f));
        put(0x80 | ((code_point >> 6) & 0x3f));
        put(0x80 | (code_point & 0x3f));
    }
}

}  // namespace fuzz
