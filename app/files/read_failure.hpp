#pragma once
// Why a file of the data folder could not be read, in words for a log line.

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace vorivaver {

/// Why platform::read_regular_file(path, limit) failed with `error`: "'{path}' is a symbolic
/// link; it is not followed", "'{path}' is not a regular file", "'{path}' is larger than
/// {limit} bytes", else the system's message and "'{path}'".
std::string read_failure(const std::error_code& error, const std::filesystem::path& path, std::size_t limit);

}  // namespace vorivaver
