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

/// Lets everyone read the file at `path` (mode 0644 on POSIX; on Windows an access list
/// that adds Everyone), as a file written by some other program may.
void widen_access(const std::filesystem::path& path);

}  // namespace testsupport
