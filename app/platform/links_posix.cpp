#include "platform/links.hpp"

#include <system_error>

namespace vorivaver::platform {

bool is_link(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

}  // namespace vorivaver::platform
