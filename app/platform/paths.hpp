#pragma once
// Where the plugin's files and executable are, by each desktop platform's convention.
// One implementation file per platform: paths_{linux,windows,macos}.cpp.

#include <filesystem>
#include <string_view>

namespace vorivaver::platform {

/// The per-user application data directory by the platform's convention:
/// Linux $XDG_DATA_HOME/{app} (default ~/.local/share/{app}), Windows
/// %LOCALAPPDATA%\{author}\{app}, macOS ~/Library/Application Support/{app}.
std::filesystem::path user_data_directory(std::string_view app_name, std::string_view app_author);

/// The absolute path of the running program's executable file.
std::filesystem::path executable_path();

}  // namespace vorivaver::platform
