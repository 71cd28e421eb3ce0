#pragma once
// What differs between desktop platforms for the plugin's own files and executable.
// Each platform has its own implementation file: platform_paths_{linux,windows,macos}.cpp.

#include <filesystem>
#include <string_view>

namespace vorivaver::platform {

/// The per-user application data directory by the platform's convention:
/// Linux $XDG_DATA_HOME/{app} (default ~/.local/share/{app}), Windows
/// %LOCALAPPDATA%\{author}\{app}, macOS ~/Library/Application Support/{app}.
std::filesystem::path user_data_directory(std::string_view app_name, std::string_view app_author);

/// Creates `directory` and its missing parents; the directories it creates are accessible
/// to the current user alone. Existing directories are left as they are. Throws
/// std::filesystem::filesystem_error on failure.
void create_private_directories(const std::filesystem::path& directory);

/// Makes `content` the whole content of the file at `file`, which afterwards is readable
/// and writable by the current user alone (also when an earlier file had wider access).
/// Throws std::system_error on failure.
void write_private_file(const std::filesystem::path& file, std::string_view content);

/// The absolute path of the running program's executable file.
std::filesystem::path executable_path();

}  // namespace vorivaver::platform
