// Font lookup in the Windows fonts folder (%WINDIR%\Fonts), where a family's file is
// named after the family: "meiryo" is meiryo.ttc.
#include "platform/fonts.hpp"

#include <windows.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

namespace vorivaver {
namespace {

std::filesystem::path fonts_folder() {
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"C:\\Windows\\Fonts";
    return std::filesystem::path(windows) / L"Fonts";
}

std::optional<FontFile> existing(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const std::u8string utf8 = file.u8string();
    return FontFile{std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size()), 0};
}

}  // namespace

std::optional<FontFile> find_font(std::string_view family) {
    const std::filesystem::path folder = fonts_folder();
    const std::u8string family_file(reinterpret_cast<const char8_t*>(family.data()), family.size());
    for (const char8_t* extension : {u8".ttc", u8".ttf", u8".otf"}) {
        if (auto font = existing(folder / (family_file + extension))) return font;
    }
    // Japanese-capable defaults (Yu Gothic from Windows 8.1 on, MS Gothic before), then
    // fonts every Windows has.
    for (const wchar_t* file : {L"YuGothM.ttc", L"msgothic.ttc", L"segoeui.ttf", L"arial.ttf"}) {
        if (auto font = existing(folder / file)) return font;
    }
    return std::nullopt;
}

}  // namespace vorivaver
