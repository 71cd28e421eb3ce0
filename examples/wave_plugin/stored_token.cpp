#include "stored_token.hpp"

#include <ombrixapi/utils.hpp>

#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

namespace wave_plugin {

std::optional<std::string> read_token(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string token{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (token.empty() || !ombrixapi::is_valid_utf8(token)) {
        std::cout << "ignoring the token file " << file << ": it holds no token\n";
        return std::nullopt;
    }
    return token;
}

void write_token(const std::filesystem::path& file, const std::string& token) {
    namespace fs = std::filesystem;
    // Empty the file and make it the owner's alone before the token goes in.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::error_code error;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
    if (!out || error) throw std::runtime_error("cannot store the token in " + file.string());
    out << token;
    out.close();
    if (!out) throw std::runtime_error("cannot store the token in " + file.string());
}

}  // namespace wave_plugin
