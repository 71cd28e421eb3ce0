// Font lookup in the macOS font folders (the user's, the local and the system one), where
// a family's file is named after the family ("Meiryo.ttc"; the file system ignores case).
#include "platform/fonts.hpp"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

namespace vorivaver::platform {
namespace {

std::vector<std::filesystem::path> font_folders() {
    std::vector<std::filesystem::path> folders;
    if (const char* home = std::getenv("HOME")) folders.push_back(std::filesystem::path(home) / "Library/Fonts");
    folders.emplace_back("/Library/Fonts");
    folders.emplace_back("/System/Library/Fonts");
    folders.emplace_back("/System/Library/Fonts/Supplemental");
    return folders;
}

std::optional<FontFile> first_existing(const std::vector<std::string>& files) {
    for (const auto& folder : font_folders()) {
        for (const auto& file : files) {
            const std::filesystem::path candidate = folder / file;
            std::error_code error;
            if (std::filesystem::is_regular_file(candidate, error)) return FontFile{candidate.string(), 0};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<FontFile> find_font(std::string_view family, std::u32string_view) {
    const std::string name(family);
    if (auto font = first_existing({name + ".ttc", name + ".ttf", name + ".otf"})) return font;
    // Hiragino, the Japanese system font (its file names changed with OS X 10.11), then
    // fonts every macOS has.
    return first_existing({"ヒラギノ角ゴシック W3.ttc", "ヒラギノ角ゴ ProN W3.otf",
                           "Helvetica.ttc", "Arial Unicode.ttf"});
}

}  // namespace vorivaver::platform
