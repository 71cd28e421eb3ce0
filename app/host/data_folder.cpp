#include "host/data_folder.hpp"

#include "constants.hpp"
#include "platform/paths.hpp"

namespace vorivaver {

std::filesystem::path data_directory() {
    if (auto chosen = platform::environment_path(DATA_DIRECTORY_VARIABLE)) return std::filesystem::absolute(*chosen);
    return platform::user_data_directory(APP_NAME, APP_AUTHOR);
}

std::filesystem::path get_app_data_path(std::string_view file_name) {
    return data_directory() / std::filesystem::path(file_name);
}

}  // namespace vorivaver
