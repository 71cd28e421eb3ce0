#include "platform/private_files.hpp"

#include "platform/bounded_read.hpp"

#include <cerrno>
#include <cstdint>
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
    std::filesystem::path fresh = file;
    fresh += ".new";
    const auto create = [&] { return open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); };
    int descriptor = create();
    if (descriptor < 0 && errno == EEXIST) {
        unlink(fresh.c_str());  // a leftover of an interrupted replacement, with unknown access
        descriptor = create();
    }
    if (descriptor < 0) throw_errno(file.string());
    const auto fail = [&](int error) {
        if (descriptor >= 0) close(descriptor);
        unlink(fresh.c_str());
        errno = error;
        throw_errno(file.string());
    };
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t count = write(descriptor, content.data() + written, content.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) fail(errno);
        written += static_cast<std::size_t>(count);
    }
    if (fsync(descriptor) != 0) fail(errno);
    const int closed = close(descriptor);
    descriptor = -1;
    if (closed != 0) fail(errno);
    if (rename(fresh.c_str(), file.c_str()) != 0) fail(errno);
}

std::string read_regular_file(const std::filesystem::path& file, std::size_t limit) {
    // O_NONBLOCK: a FIFO in the file's place must not hold the open up (it is refused below).
    const int descriptor = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ELOOP) throw std::system_error(std::make_error_code(std::errc::too_many_symbolic_link_levels));
        throw_errno(file.string());
    }
    const auto fail = [&](std::error_code error) {
        close(descriptor);
        throw std::system_error(error);
    };
    struct stat status {};
    if (fstat(descriptor, &status) != 0) fail(std::error_code(errno, std::generic_category()));
    if (!S_ISREG(status.st_mode)) fail(std::make_error_code(std::errc::invalid_argument));
    if (static_cast<std::uintmax_t>(status.st_size) > limit) fail(std::make_error_code(std::errc::file_too_large));
    // A file that grew past the limit since fstat is refused too.
    std::string content =
        read_bounded(static_cast<std::size_t>(status.st_size), limit, [&](char* buffer, std::size_t size) {
            for (;;) {
                const ssize_t count = read(descriptor, buffer, size);
                if (count >= 0) return static_cast<std::size_t>(count);
                if (errno != EINTR) fail(std::error_code(errno, std::generic_category()));
            }
        });
    close(descriptor);
    if (content.size() > limit) throw std::system_error(std::make_error_code(std::errc::file_too_large));
    return content;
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

bool others_may_write(const std::filesystem::path& directory) {
    struct stat status {};
    return stat(directory.c_str(), &status) == 0 && (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool owned_by_another_user(const std::filesystem::path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && status.st_uid != geteuid();
}

std::error_code rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error;
}

bool is_held_open(const std::error_code&) { return false; }

}  // namespace vorivaver::platform
