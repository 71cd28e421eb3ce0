#include "files/token_store.hpp"

#include "files/data_folder.hpp"
#include "files/read_failure.hpp"
#include "platform/paths.hpp"
#include "platform/private_files.hpp"
#include "ombrixapi/log.hpp"
#include "ombrixapi/utils.hpp"

#include <system_error>

namespace vorivaver {
namespace {

std::string describe(const std::error_code& error, const std::filesystem::path& path) {
    return error.message() + ": '" + platform::utf8_text(path) + "'";
}

}  // namespace

bool write_file(std::string_view file_name, std::string_view text) {
    const auto path = get_app_data_path(file_name);
    try {
        platform::create_private_directories(path.parent_path());
        platform::write_private_file(path, text);
    } catch (const std::filesystem::filesystem_error& error) {
        ombrixapi::log_line("Error writing file: " + describe(error.code(), error.path1()));
        return false;
    } catch (const std::system_error& error) {
        ombrixapi::log_line("Error writing file: " + describe(error.code(), path));
        return false;
    }
    ombrixapi::log_line("File written successfully: " + platform::utf8_text(path));
    return true;
}

std::optional<std::string> read_file(std::string_view file_name) {
    const auto path = get_app_data_path(file_name);
    const std::string quoted = "'" + platform::utf8_text(path) + "'";
    std::string content;
    try {
        content = platform::read_regular_file(path, READ_FILE_LIMIT);
    } catch (const std::system_error& error) {
        ombrixapi::log_line("Error reading file: " + read_failure(error.code(), path, READ_FILE_LIMIT));
        return std::nullopt;
    }
    if (!ombrixapi::is_valid_utf8(content)) {
        ombrixapi::log_line("Error reading file: " + quoted + " is not valid UTF-8 text");
        return std::nullopt;
    }
    return content;
}

void remove_file(std::string_view file_name) {
    const auto path = get_app_data_path(file_name);
    std::error_code error;
    if (!std::filesystem::remove(path, error) && !error) error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (error) {
        ombrixapi::log_line("Error removing file: " + describe(error, path));
        return;
    }
    ombrixapi::log_line("File removed successfully: " + platform::utf8_text(path));
}

}  // namespace vorivaver
