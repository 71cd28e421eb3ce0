#pragma once
// What Linux and macOS share beneath platform_paths.hpp.

#include <filesystem>

namespace vorivaver::platform {

/// The user's home directory: $HOME, else the password database's entry.
std::filesystem::path home_directory();

}  // namespace vorivaver::platform
