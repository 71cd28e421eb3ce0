#pragma once
// The token store: the small files the plugin keeps in its data folder (data_folder.hpp;
// in practice only TOKEN_FILE, the host's connection token). Failures are log lines, not
// exceptions, so a missing or unwritable file or folder never stops a connection attempt.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorivaver {

/// The largest file `read_file` reads: a token is a few dozen bytes.
inline constexpr std::size_t READ_FILE_LIMIT = 64 * 1024;

/// Makes `text` the whole content of the file (owner-only access), creating the data
/// directory when needed; a failure leaves an earlier file as it was. Logs "File written
/// successfully: {path}" and returns true, or logs "Error writing file: {error}" and
/// returns false.
bool write_file(std::string_view file_name, std::string_view text);

/// The whole content of the file, unchanged (nothing trimmed), or nothing ("Error reading
/// file: {error}") when it cannot be read, is not a regular file of at most
/// READ_FILE_LIMIT bytes (a symbolic link is not followed) or is not valid UTF-8.
std::optional<std::string> read_file(std::string_view file_name);

/// Deletes the file; logs "File removed successfully: {path}" or "Error removing file:
/// {error}".
void remove_file(std::string_view file_name);

}  // namespace vorivaver
