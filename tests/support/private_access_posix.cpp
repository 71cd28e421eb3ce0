#include "private_access.hpp"

#include <sys/stat.h>

#include <sstream>

namespace testsupport {

std::string private_access_problem(const std::filesystem::path& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return "cannot stat " + path.string();
    const unsigned wanted = S_ISDIR(status.st_mode) ? 0700u : 0600u;
    if ((status.st_mode & 0777) == wanted) return {};
    std::ostringstream text;
    text << path.string() << " has mode " << std::oct << (status.st_mode & 0777) << ", not " << wanted;
    return text.str();
}

void widen_access(const std::filesystem::path& path) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

}  // namespace testsupport
