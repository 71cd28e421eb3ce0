#include "utf8_paths.hpp"

namespace simhost::detail {

std::filesystem::path path_of(std::string_view utf8_path) {
    return std::filesystem::path(std::u8string(utf8_path.begin(), utf8_path.end()));
}

std::string stem_of(std::string_view utf8_path) {
    const std::u8string stem = path_of(utf8_path).stem().u8string();
    return std::string(stem.begin(), stem.end());
}

}  // namespace simhost::detail
