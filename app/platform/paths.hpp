#pragma once
// Where the plugin's files and executable are, by each desktop platform's convention.
// One implementation file per platform: paths_{linux,windows,macos}.cpp; the environment
// lookup per platform family: environment_{posix,windows}.cpp.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorivaver::platform {

/// The per-user application data directory by the platform's convention:
/// Linux $XDG_DATA_HOME/{app} (default ~/.local/share/{app}), Windows
/// %LOCALAPPDATA%\{author}\{app}, macOS ~/Library/Application Support/{app}.
std::filesystem::path user_data_directory(std::string_view app_name, std::string_view app_author);

/// The absolute path of the running program's executable file.
std::filesystem::path executable_path();

/// The value of the environment variable `name` as a path, or nothing when it is unset or
/// empty. On Windows the variable is read as UTF-16, so any path survives.
std::optional<std::filesystem::path> environment_path(const char* name);

/// A path as UTF-8 text, for log lines and for the host: on Windows `string()` would give
/// the system's ANSI code page instead.
inline std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace vorivaver::platform
