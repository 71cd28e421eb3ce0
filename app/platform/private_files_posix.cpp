#include "platform/private_files.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorivaver::platform {
namespace {

[[noreturn]] void throw_errno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

void create_private_directories(const std::filesystem::path& directory) {
    std::filesystem::path partial;
    for (const auto& component : directory) {
        partial /= component;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            throw std::filesystem::filesystem_error("cannot create directory", partial,
                                                    std::error_code(errno, std::generic_category()));
        }
    }
    if (!std::filesystem::is_directory(directory)) {
        throw std::filesystem::filesystem_error("not a directory", directory,
                                                std::make_error_code(std::errc::not_a_directory));
    }
}

void write_private_file(const std::filesystem::path& file, std::string_view content) {
    const int descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) throw_errno(file.string());
    // An existing file keeps its mode on open; restrict it before the content goes in.
    if (fchmod(descriptor, 0600) != 0) {
        const int saved = errno;
        close(descriptor);
        errno = saved;
        throw_errno(file.string());
    }
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t count = write(descriptor, content.data() + written, content.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            const int saved = errno;
            close(descriptor);
            errno = saved;
            throw_errno(file.string());
        }
        written += static_cast<std::size_t>(count);
    }
    if (close(descriptor) != 0) throw_errno(file.string());
}

FileHandle open_private_append(const std::filesystem::path& file) {
    // O_NONBLOCK: a FIFO in the file's place must not hold the open up (it is refused below);
    // on a regular file the flag changes nothing.
    const int descriptor =
        open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0) throw_errno(file.string());
    const auto fail = [&](int error) {
        close(descriptor);
        errno = error;
        throw_errno(file.string());
    };
    struct stat status {};
    if (fstat(descriptor, &status) != 0) fail(errno);
    if (!S_ISREG(status.st_mode)) fail(EINVAL);
    if ((status.st_mode & 0777) != 0600 && fchmod(descriptor, 0600) != 0) fail(errno);
    std::FILE* stream = fdopen(descriptor, "ab");
    if (!stream) fail(errno);
    return FileHandle(stream);
}

}  // namespace vorivaver::platform
