#include "platform/paths.hpp"

#include "platform/home_posix.hpp"

#include <cstdlib>

namespace vorivaver::platform {

std::filesystem::path user_data_directory(std::string_view app_name, std::string_view) {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const char* data_home = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base = data_home && *data_home ? std::filesystem::path(data_home) : std::filesystem::path();
    if (base.empty() || base.is_relative()) base = home_directory() / ".local" / "share";
    return base / std::filesystem::path(app_name);
}

std::filesystem::path executable_path() { return std::filesystem::read_symlink("/proc/self/exe"); }

}  // namespace vorivaver::platform
