#include "files/data_folder.hpp"

#include "constants.hpp"
#include "platform/paths.hpp"
#include "platform/private_files.hpp"
#include "ombrixapi/log.hpp"

namespace vorivaver {

std::filesystem::path data_directory() {
    if (auto chosen = platform::environment_path(DATA_DIRECTORY_VARIABLE)) return std::filesystem::absolute(*chosen);
    return platform::user_data_directory(APP_NAME, APP_AUTHOR);
}

std::filesystem::path get_app_data_path(std::string_view file_name) {
    return data_directory() / std::filesystem::path(file_name);
}

void warn_if_data_directory_shared() {
    std::filesystem::path directory;
    try {
        directory = data_directory();
    } catch (const std::exception&) {
        return;  // no data directory: whoever needs a file says so
    }
    const std::string shown = "'" + platform::utf8_text(directory) + "'";
    if (platform::owned_by_another_user(directory)) {
        ombrixapi::log_line("Warning: the data folder " + shown +
                            " belongs to another user: they could replace the token, the settings or the log");
    }
    if (platform::others_may_write(directory)) {
        ombrixapi::log_line("Warning: other users may write to the data folder " + shown +
                            ": they could replace the token, the settings or the log");
    }
}

}  // namespace vorivaver
