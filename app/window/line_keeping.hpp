#pragma once
// What the text cache and the glyph cache share: entries looked up by their text, and how
// long an entry no screen uses stays.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vorivaver {

/// Entries used in one of the last two screen calls stay, so that two screens drawn
/// alternately (the frame loop can draw two in one frame) do not make each other's afresh.
inline constexpr unsigned KEPT_CALLS = 2;

/// Whether an entry last used in call `last_used` stays at the end of call `call`, when
/// entries stay for `kept_calls` calls (0 keeps nothing between calls).
constexpr bool stays(std::uint64_t call, std::uint64_t last_used, unsigned kept_calls) {
    return call - last_used < kept_calls;
}

/// Looks texts up by `std::string_view`, with no string made for the lookup.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <typename Entry>
using TextMap = std::unordered_map<std::string, Entry, TextHash, std::equal_to<>>;

}  // namespace vorivaver
