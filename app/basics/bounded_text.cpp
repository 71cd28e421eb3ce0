#include "bounded_text.hpp"

namespace vorivaver {
namespace {

// A byte that continues a UTF-8 character rather than beginning one.
bool continues_character(char byte) { return (static_cast<unsigned char>(byte) & 0xc0) == 0x80; }

}  // namespace

std::string shortened(std::string_view text, std::size_t limit) {
    std::size_t characters = 0;
    std::size_t kept = 0;  // the bytes of the first `limit - 1` characters
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (continues_character(text[i])) continue;
        if (characters == limit - 1) kept = i;
        if (++characters > limit) return std::string(text.substr(0, kept)) + "…";
    }
    return std::string(text);
}

}  // namespace vorivaver
