#pragma once
// Whether a file or directory is accessible to the current user alone, as the plugin's
// token store must leave it: mode 0600 (file) or 0700 (directory) on POSIX; on Windows an
// access list that grants the current user full access and no one else any (the operating
// system aside).

#include <filesystem>
#include <string>

namespace testsupport {

/// Empty when `path` is private; otherwise what is wrong with it.
std::string private_access_problem(const std::filesystem::path& path);

}  // namespace testsupport
