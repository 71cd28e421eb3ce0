#pragma once
// Directories and files that the current user alone may read and write: permission bits on
// Linux and macOS (private_files_posix.cpp), an access-control list on Windows
// (private_files_windows.cpp).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace vorivaver::platform {

/// Creates `directory` and its missing parents; the directories it creates are accessible
/// to the current user alone. Existing directories are left as they are. Throws
/// std::filesystem::filesystem_error on failure.
void create_private_directories(const std::filesystem::path& directory);

/// Makes `content` the whole content of the file at `file`, which afterwards is readable
/// and writable by the current user alone: a new private file "{file}.new" is written,
/// flushed to disk and then takes the old one's place in one step, so a failure (a full
/// disk) leaves the old file as it was, and a symbolic link in the file's place is
/// replaced, never followed. Throws std::system_error on failure.
void write_private_file(const std::filesystem::path& file, std::string_view content);

/// The whole content of the regular file at `file`, which may hold at most `limit` bytes.
/// A symbolic link (on Windows, any reparse point) is never followed and a FIFO or device
/// never waited on. Throws std::system_error: `std::errc::too_many_symbolic_link_levels`
/// for a link, `std::errc::invalid_argument` for anything else but a regular file,
/// `std::errc::file_too_large` for a larger file, the system's error otherwise.
std::string read_regular_file(const std::filesystem::path& file, std::size_t limit);

/// Whether users other than the current one (and the system's administrators) may create,
/// replace or delete files in `directory`. False when it cannot be asked.
bool others_may_write(const std::filesystem::path& directory);

/// Whether the file or folder at `path` belongs to a user other than the current one. On
/// Windows the Administrators group counts as the current user's (what a run with
/// administrator rights creates belongs to it). False when it cannot be asked.
bool owned_by_another_user(const std::filesystem::path& path);

/// Renames the file `from` to `to`, replacing a file there; the failure, or nothing.
std::error_code rename_file(const std::filesystem::path& from, const std::filesystem::path& to);

/// Whether a failure of `rename_file` came from another program holding one of the files
/// open (a sharing violation on Windows; on Linux and macOS an open file can be renamed).
bool is_held_open(const std::error_code& error);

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
