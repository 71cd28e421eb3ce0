#include "files/mappings_file.hpp"

#include "files/data_folder.hpp"
#include "files/read_failure.hpp"
#include "platform/paths.hpp"
#include "platform/private_files.hpp"
#include "ombrixapi/log.hpp"

#include <filesystem>
#include <system_error>

namespace vorivaver {
namespace {

bool is_mapping_line(std::string_view line) {
    const auto first = line.find_first_not_of(" \t\r");
    return first != std::string_view::npos && line[first] != '#';
}

}  // namespace

TakenMappings first_mapping_lines(std::string_view text, std::size_t most) {
    TakenMappings taken;
    std::size_t taken_lines = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!is_mapping_line(line)) continue;
        if (taken_lines == most) {
            ++taken.left_out;
            continue;
        }
        ++taken_lines;
        taken.text.append(line);
        taken.text.push_back('\n');
    }
    return taken;
}

std::optional<std::string> read_mappings_file() {
    std::filesystem::path path;
    try {
        path = get_app_data_path(MAPPINGS_FILE);
    } catch (const std::exception&) {
        return std::nullopt;  // without a data folder there is no such file; the settings' line says why
    }
    std::string content;
    try {
        content = platform::read_regular_file(path, MAPPINGS_FILE_LIMIT);
    } catch (const std::system_error& error) {
        std::error_code status_error;
        if (std::filesystem::symlink_status(path, status_error).type() == std::filesystem::file_type::not_found)
            return std::nullopt;
        ombrixapi::log_line("Controller mappings not read: " + read_failure(error.code(), path, MAPPINGS_FILE_LIMIT));
        return std::nullopt;
    }
    TakenMappings taken = first_mapping_lines(content, MAX_MAPPING_LINES);
    if (taken.left_out > 0) {
        ombrixapi::log_line("Controller mappings: the first " + std::to_string(MAX_MAPPING_LINES) +
                            " mapping lines of '" + platform::utf8_text(path) + "' taken, " +
                            std::to_string(taken.left_out) + " more left out");
    }
    return std::move(taken.text);
}

}  // namespace vorivaver
