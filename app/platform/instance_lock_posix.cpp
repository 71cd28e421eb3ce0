#include "platform/instance_lock.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorivaver::platform {

InstanceLock::InstanceLock(const std::filesystem::path& lock_file) {
    // The file is never removed: removing a lock file that another process is about to
    // lock would let two processes hold "the" lock at once.
    const int descriptor = open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) throw std::system_error(errno, std::generic_category(), lock_file.string());
    // Another user's lock file (one that others may write, in a shared folder) says nothing
    // about this user's copies, and whoever holds it must not keep this one from starting.
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        const int error = errno;
        close(descriptor);
        throw std::system_error(error, std::generic_category(), lock_file.string());
    }
    if (status.st_uid != geteuid()) {
        close(descriptor);
        throw std::system_error(std::make_error_code(std::errc::permission_denied),
                                lock_file.string() + " belongs to another user");
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        handle_ = descriptor;
        return;
    }
    const int error = errno;
    close(descriptor);
    if (error != EWOULDBLOCK) throw std::system_error(error, std::generic_category(), lock_file.string());
}

InstanceLock::~InstanceLock() {
    if (held()) close(static_cast<int>(handle_));  // releases the lock
}

}  // namespace vorivaver::platform
