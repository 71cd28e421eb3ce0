#include "ombrixapi/utils.hpp"

#include "ombrixapi/log.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace ombrixapi {
namespace {

std::string base64_encode(const std::vector<unsigned char>& bytes) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out.push_back(ALPHABET[group >> 18 & 63]);
        out.push_back(ALPHABET[group >> 12 & 63]);
        out.push_back(ALPHABET[group >> 6 & 63]);
        out.push_back(ALPHABET[group & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        const unsigned group = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out.push_back(ALPHABET[group >> 18 & 63]);
        out.push_back(ALPHABET[group >> 12 & 63]);
        out.push_back(rest == 2 ? ALPHABET[group >> 6 & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::FILE* open_for_reading(const std::string& utf8_path) {
#ifdef _WIN32
    const std::filesystem::path path(std::u8string(utf8_path.begin(), utf8_path.end()));
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(utf8_path.c_str(), "rb");
#endif
}

}  // namespace

std::optional<std::string> image_to_base64(const std::string& image_path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(open_for_reading(image_path), &std::fclose);
    if (!file) {
        if (errno == ENOENT) {
            log_line("File '" + image_path + "' not found.");
        } else {
            log_line(std::string("An error occurred: ") + std::strerror(errno));
        }
        return std::nullopt;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    for (;;) {
        const std::size_t count = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + count);
        if (count < sizeof chunk) break;
    }
    if (std::ferror(file.get())) {
        log_line(std::string("An error occurred: ") + std::strerror(errno));
        return std::nullopt;
    }
    return base64_encode(bytes);
}

}  // namespace ombrixapi
