#pragma once
// The token store: the small files the plugin keeps in its per-user data directory (in
// practice only TOKEN_FILE, the host's connection token). Failures are log lines, not
// exceptions, so a missing or unwritable file never stops a connection attempt; only a
// data directory that cannot be created throws.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorivaver {

/// Names a folder that replaces the per-user data directory, on every platform: tests and
/// portable set-ups point the plugin at a folder of their own with it.
inline constexpr const char* DATA_DIRECTORY_VARIABLE = "VORIVAVER_DATA_DIR";

/// The plugin's data directory: the folder named by VORIVAVER_DATA_DIR when that is set
/// (a relative one taken from the current directory), otherwise the per-user data
/// directory of APP_NAME by APP_AUTHOR by the platform's convention.
std::filesystem::path data_directory();

/// The full path of `file_name` in the data directory.
std::filesystem::path get_app_data_path(std::string_view file_name);

/// Makes `text` the whole content of the file (owner-only access), creating the data
/// directory when needed. Logs "File written successfully: {path}" or "Error writing
/// file: {error}". Throws std::filesystem::filesystem_error when the directory cannot be
/// created.
void write_file(std::string_view file_name, std::string_view text);

/// The whole content of the file, unchanged (nothing trimmed), or nothing when it cannot
/// be read or is not valid UTF-8 ("Error reading file: {error}").
std::optional<std::string> read_file(std::string_view file_name);

/// Deletes the file; logs "File removed successfully: {path}" or "Error removing file:
/// {error}".
void remove_file(std::string_view file_name);

}  // namespace vorivaver
