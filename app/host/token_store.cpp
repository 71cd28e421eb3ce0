#include "host/token_store.hpp"

#include "host/data_folder.hpp"
#include "platform/paths.hpp"
#include "platform/private_files.hpp"
#include "ombrixapi/log.hpp"
#include "ombrixapi/utils.hpp"

#include <fstream>
#include <system_error>

namespace vorivaver {
namespace {

std::string describe(const std::error_code& error, const std::filesystem::path& path) {
    return error.message() + ": '" + platform::utf8_text(path) + "'";
}

}  // namespace

void write_file(std::string_view file_name, std::string_view text) {
    const auto path = get_app_data_path(file_name);
    platform::create_private_directories(path.parent_path());
    try {
        platform::write_private_file(path, text);
    } catch (const std::system_error& error) {
        ombrixapi::log_line("Error writing file: " + describe(error.code(), path));
        return;
    }
    ombrixapi::log_line("File written successfully: " + platform::utf8_text(path));
}

std::optional<std::string> read_file(std::string_view file_name) {
    const auto path = get_app_data_path(file_name);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::error_code error(errno, std::generic_category());
        ombrixapi::log_line("Error reading file: " + describe(error, path));
        return std::nullopt;
    }
    // Reading through the stream (not its buffer) turns read errors, such as a directory in
    // the file's place, into a bad state instead of an exception.
    std::string content;
    char chunk[4096];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) content.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (file.bad()) {
        std::error_code error(errno, std::generic_category());
        ombrixapi::log_line("Error reading file: " + describe(error, path));
        return std::nullopt;
    }
    if (!ombrixapi::is_valid_utf8(content)) {
        ombrixapi::log_line("Error reading file: '" + platform::utf8_text(path) + "' is not valid UTF-8 text");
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
