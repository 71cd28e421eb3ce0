#include "stored_token.hpp"

#include <ombrixapi/utils.hpp>

#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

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

namespace {

[[noreturn]] void cannot_store(const std::filesystem::path& file, const std::string& why) {
    throw std::runtime_error("cannot store the token in " + file.string() + ": " + why);
}

#ifndef _WIN32
// A new file, its owner's alone from the moment it exists (O_EXCL: never one that is there
// already, nor through a symbolic link), written and flushed to disk.
void write_new_private_file(const std::filesystem::path& file, const std::string& content) {
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) cannot_store(file, std::generic_category().message(errno));
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t count = ::write(descriptor, content.data() + written, content.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            const int error = errno;
            ::close(descriptor);
            cannot_store(file, std::generic_category().message(error));
        }
        written += static_cast<std::size_t>(count);
    }
    if (::fsync(descriptor) != 0) {
        const int error = errno;
        ::close(descriptor);
        cannot_store(file, std::generic_category().message(error));
    }
    if (::close(descriptor) != 0) cannot_store(file, std::generic_category().message(errno));
}
#else
// On Windows a new file in the user's own data folder inherits that folder's access list,
// which is the user's alone.
void write_new_private_file(const std::filesystem::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) cannot_store(file, "the file cannot be written");
}
#endif

}  // namespace

void write_token(const std::filesystem::path& file, const std::string& token) {
    // Written whole beside the old token, then put in its place in one step: the file is
    // never readable by others, a link in its place is replaced rather than followed, and a
    // full disk leaves the old token as it was.
    std::filesystem::path fresh = file;
    fresh += ".new";
    std::error_code ignored;
    std::filesystem::remove(fresh, ignored);  // left over from a run that was cut short
    write_new_private_file(fresh, token);
    std::error_code error;
    std::filesystem::rename(fresh, file, error);
    if (error) {
        std::filesystem::remove(fresh, ignored);
        cannot_store(file, error.message());
    }
}

}  // namespace wave_plugin
