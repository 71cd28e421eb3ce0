// Font lookup in the Windows fonts folders: the system's (%WINDIR%\Fonts) first, then the
// current user's (%LOCALAPPDATA%\Microsoft\Windows\Fonts, where Windows 10 and later put
// fonts installed without administrator rights). A font counts only when SDL2_ttf opens
// it and it provides every character the caller will show, so the window never shows
// boxes for missing glyphs, on a Japanese Windows or any other.
#include "platform/fonts.hpp"

#include "platform/paths.hpp"
#include "sdl_handles.hpp"

#include <windows.h>
#include <shlobj.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

namespace vorivaver::platform {
namespace {

constexpr int PROBE_SIZE = 12;

std::vector<std::filesystem::path> font_folders() {
    std::vector<std::filesystem::path> folders;
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    folders.push_back(length > 0 && length < MAX_PATH ? std::filesystem::path(windows) / L"Fonts"
                                                      : std::filesystem::path(L"C:\\Windows\\Fonts"));
    PWSTR local_app_data = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local_app_data)))
        folders.push_back(std::filesystem::path(local_app_data) / L"Microsoft" / L"Windows" / L"Fonts");
    CoTaskMemFree(local_app_data);
    return folders;
}

bool is_font_file(const std::filesystem::path& file) {
    std::wstring extension = file.extension().wstring();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](wchar_t c) { return std::towlower(c); });
    return extension == L".ttf" || extension == L".ttc" || extension == L".otf";
}

bool same_family(const char* name, std::string_view family) {
    return name && std::string_view(name).size() == family.size() &&
           std::equal(family.begin(), family.end(), name,
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

bool shows_all(TTF_Font* font, std::u32string_view characters) {
    for (char32_t c = U' '; c <= U'~'; ++c)
        if (!TTF_GlyphIsProvided32(font, c)) return false;
    return std::all_of(characters.begin(), characters.end(),
                       [font](char32_t c) { return TTF_GlyphIsProvided32(font, c) != 0; });
}

// The first face of `file` (a collection has several) that SDL2_ttf opens, that shows
// `characters` and, when `family` is given, has that family name.
std::optional<FontFile> fitting_face(const std::filesystem::path& file, std::u32string_view characters,
                                     std::string_view family) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const std::string path = utf8_text(file);
    for (long index = 0;; ++index) {
        const Font font(TTF_OpenFontIndex(path.c_str(), PROBE_SIZE, index));
        if (!font) return std::nullopt;
        const bool named = family.empty() || same_family(TTF_FontFaceFamilyName(font.get()), family);
        if (named && shows_all(font.get(), characters)) return FontFile{path, static_cast<int>(index)};
        if (index + 1 >= TTF_FontFaces(font.get())) return std::nullopt;
    }
}

std::optional<FontFile> first_fit(const std::vector<std::filesystem::path>& files, std::u32string_view characters,
                                  std::string_view family = {}) {
    for (const auto& file : files)
        if (auto found = fitting_face(file, characters, family)) return found;
    return std::nullopt;
}

std::vector<std::filesystem::path> in_each_folder(const std::vector<std::filesystem::path>& folders,
                                                  std::initializer_list<std::wstring> names) {
    std::vector<std::filesystem::path> files;
    for (const auto& folder : folders)
        for (const auto& name : names) files.push_back(folder / name);
    return files;
}

// Every font file of the folders, each folder's in name order so the choice is stable.
std::vector<std::filesystem::path> all_font_files(const std::vector<std::filesystem::path>& folders) {
    std::vector<std::filesystem::path> files;
    for (const auto& folder : folders) {
        std::vector<std::filesystem::path> here;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
            if (is_font_file(entry->path())) here.push_back(entry->path());
        std::sort(here.begin(), here.end());
        files.insert(files.end(), here.begin(), here.end());
    }
    return files;
}

}  // namespace

std::optional<FontFile> find_font(std::string_view family, std::u32string_view characters) {
    const auto folders = font_folders();
    // A family's file is usually named after it: "meiryo" is meiryo.ttc.
    if (!family.empty()) {
        const std::wstring name = std::filesystem::path(std::u8string(family.begin(), family.end())).wstring();
        if (auto font = first_fit(in_each_folder(folders, {name + L".ttc", name + L".ttf", name + L".otf"}), characters,
                                  family))
            return font;
    }
    // Japanese fonts Windows ships (Yu Gothic from 8.1 on, Meiryo from Vista on, MS Gothic
    // before), then whatever installed font shows the characters.
    if (auto font = first_fit(in_each_folder(folders, {L"YuGothM.ttc", L"YuGothR.ttc", L"meiryo.ttc", L"msgothic.ttc"}),
                              characters))
        return font;
    return first_fit(all_font_files(folders), characters);
}

}  // namespace vorivaver::platform
