#include "platform/paths.hpp"

#include "platform/home_posix.hpp"

#include <climits>
#include <cstdint>
#include <vector>

#include <mach-o/dyld.h>

namespace vorivaver::platform {

std::filesystem::path user_data_directory(std::string_view app_name, std::string_view) {
    return home_directory() / "Library" / "Application Support" / std::filesystem::path(app_name);
}

std::filesystem::path executable_path() {
    std::uint32_t size = PATH_MAX;
    std::vector<char> buffer(size);
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) {
        buffer.resize(size);
        _NSGetExecutablePath(buffer.data(), &size);
    }
    return std::filesystem::canonical(buffer.data());
}

}  // namespace vorivaver::platform
