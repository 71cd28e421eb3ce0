#pragma once
// The user's home directory, which the Linux and macOS data directories start from.

#include <filesystem>

namespace vorivaver::platform {

/// The user's home directory: $HOME, else the password database's entry.
std::filesystem::path home_directory();

}  // namespace vorivaver::platform
