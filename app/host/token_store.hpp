#pragma once
// The token store: the small files the plugin keeps in its data folder (data_folder.hpp;
// in practice only TOKEN_FILE, the host's connection token). Failures are log lines, not
// exceptions, so a missing or unwritable file never stops a connection attempt; only a
// data directory that cannot be created throws.

#include <optional>
#include <string>
#include <string_view>

namespace vorivaver {

/// Makes `text` the whole content of the file (owner-only access), creating the data
/// directory when needed. Logs "File written successfully: {path}" or "Error writing
/// file: {error}". Throws std::filesystem::filesystem_error when the directory cannot be
/// created.
void write_file(std::string_view file_name, std::string_view text);

/// The whole content of the file, unchanged (nothing trimmed), or nothing when it cannot
/// be read or is not valid UTF-8 ("Error reading file: {error}").
std::optional<std::string> read_file(std::string_view file_name);

/// Deletes the file; logs "File removed successfully: {path}" or "Error removing file:
/// {error}".
void remove_file(std::string_view file_name);

}  // namespace vorivaver
