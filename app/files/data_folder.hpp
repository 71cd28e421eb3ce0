#pragma once
// Where the plugin keeps its files (token, log, lock): the per-user data folder, or the
// folder VORIVAVER_DATA_DIR names.

#include <filesystem>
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

/// Logs a warning line when the data directory belongs to another user, and one when other
/// users may write to it (either could replace the token, the settings or the log); nothing
/// when neither holds or it cannot be told.
void warn_if_data_directory_shared();

}  // namespace vorivaver
