#pragma once
// A file's whole content, byte for byte.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

/// Empty when the file cannot be read.
inline std::string read_whole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
