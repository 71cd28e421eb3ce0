#pragma once
// Links in a file's place: links_posix.cpp, links_windows.cpp.

#include <filesystem>

namespace vorivaver::platform {

/// Whether `path` itself is a symbolic link (on Windows, any reparse point: a symbolic link
/// or a junction). False when nothing is there or it cannot be asked.
bool is_link(const std::filesystem::path& path);

}  // namespace vorivaver::platform
