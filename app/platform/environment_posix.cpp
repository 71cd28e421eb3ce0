#include "platform/paths.hpp"

#include <cstdlib>

namespace vorivaver::platform {

std::optional<std::filesystem::path> environment_path(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace vorivaver::platform
