#pragma once
// Directories and files that the current user alone may read and write: permission bits on
// Linux and macOS (private_files_posix.cpp), an access-control list on Windows
// (private_files_windows.cpp).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace vorivaver::platform {

/// Creates `directory` and its missing parents; the directories it creates are accessible
/// to the current user alone. Existing directories are left as they are. Throws
/// std::filesystem::filesystem_error on failure.
void create_private_directories(const std::filesystem::path& directory);

/// Makes `content` the whole content of the file at `file`, which afterwards is readable
/// and writable by the current user alone (also when an earlier file had wider access; on
/// Windows a new private file takes the old one's place). Throws std::system_error on
/// failure.
void write_private_file(const std::filesystem::path& file, std::string_view content);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

/// Opens the regular file at `file` for appending (binary), creating it readable and
/// writable by the current user alone. An existing file that others may access is made
/// private too, its content kept (on Windows it makes way for a private copy of itself).
/// A symbolic link (on Windows, any reparse point) in the file's place is never followed,
/// and anything but a regular file is refused. Throws std::system_error on failure.
FileHandle open_private_append(const std::filesystem::path& file);

}  // namespace vorivaver::platform
