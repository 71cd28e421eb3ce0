#pragma once
// Finding a font file on this system: one implementation per platform.

#include <optional>
#include <string>
#include <string_view>

namespace vorivaver::platform {

/// A font file and, for a collection (.ttc), the face to open in it.
struct FontFile {
    std::string path;  // UTF-8
    int index = 0;
};

/// The system font of the family `family` when the system has it; otherwise a font that
/// can show Japanese. On Linux and macOS, failing that, any font the system has; on
/// Windows only a font that provides printable ASCII and every one of `characters` (the
/// texts it will show) counts, so the Windows lookup opens candidates and needs SDL2_ttf
/// started (TTF_Init). Nothing when no font qualifies.
std::optional<FontFile> find_font(std::string_view family, std::u32string_view characters);

}  // namespace vorivaver::platform
