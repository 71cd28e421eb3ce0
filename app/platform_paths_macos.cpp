#include "app/platform_paths.hpp"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <mach-o/dyld.h>
#include <pwd.h>
#include <unistd.h>

namespace vorivaver::platform {
namespace {

std::filesystem::path home_directory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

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
