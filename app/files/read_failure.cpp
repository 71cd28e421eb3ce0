#include "files/read_failure.hpp"

#include "platform/paths.hpp"

namespace vorivaver {

std::string read_failure(const std::error_code& error, const std::filesystem::path& path, std::size_t limit) {
    const std::string quoted = "'" + platform::utf8_text(path) + "'";
    if (error == std::errc::too_many_symbolic_link_levels) return quoted + " is a symbolic link; it is not followed";
    if (error == std::errc::invalid_argument) return quoted + " is not a regular file";
    if (error == std::errc::file_too_large) return quoted + " is larger than " + std::to_string(limit) + " bytes";
    return error.message() + ": " + quoted;
}

}  // namespace vorivaver
