#include "view/shown_text.hpp"

#include "ombrixapi/json_text.hpp"

#include <string>

namespace simhost::detail {

using boost::json::value;

namespace {

// The wire text of a text cut after `LONGEST_SHOWN_TEXT` characters. Each character takes
// at least one character of wire text, so whenever the cut falls inside the text, the wire
// text of what is kept is already longer than the view shows: shortening it gives what
// shortening the whole text's wire text would.
std::string wire_text_of_start(std::string_view text) {
    return ombrixapi::to_json_text(value(text.substr(0, cut_at(text))));
}

// Appends the wire text of `node` to `out`, stopping once `out` holds more than the view
// shows (wire text is ASCII, a byte per character): a value of millions of members or
// nested thousands deep costs what its first few hundred characters cost.
void append_wire_text(std::string& out, const value& node) {
    if (out.size() > LONGEST_SHOWN_TEXT) return;
    if (const auto* text = node.if_string()) {
        out += wire_text_of_start(*text);
    } else if (const auto* list = node.if_array()) {
        out += '[';
        for (std::size_t index = 0; index < list->size() && out.size() <= LONGEST_SHOWN_TEXT; ++index) {
            if (index > 0) out += ", ";
            append_wire_text(out, (*list)[index]);
        }
        out += ']';
    } else if (const auto* members = node.if_object()) {
        out += '{';
        bool first = true;
        for (const auto& member : *members) {
            if (out.size() > LONGEST_SHOWN_TEXT) break;
            if (!first) out += ", ";
            first = false;
            out += wire_text_of_start(member.key());
            out += ": ";
            append_wire_text(out, member.value());
        }
        out += '}';
    } else {
        out += ombrixapi::to_json_text(node);
    }
}

}  // namespace

std::size_t cut_at(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool continues_a_character = (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
        if (!continues_a_character && characters++ == LONGEST_SHOWN_TEXT) return at;
    }
    return std::string_view::npos;
}

boost::json::string shortened(std::string_view text) {
    const std::size_t cut = cut_at(text);
    if (cut == std::string_view::npos) return boost::json::string(text);
    boost::json::string kept(text.substr(0, cut));
    kept.append("…");
    return kept;
}

value shown(const value& sent) {
    if (const auto* text = sent.if_string()) return shortened(*text);
    if (sent.is_array() || sent.is_object()) {
        std::string text;
        append_wire_text(text, sent);
        return shortened(text);
    }
    return sent;
}

}  // namespace simhost::detail
