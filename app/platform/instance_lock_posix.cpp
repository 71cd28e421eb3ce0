#include "platform/instance_lock.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vorivaver::platform {

InstanceLock::InstanceLock(const std::filesystem::path& lock_file) {
    // The file is never removed: removing a lock file that another process is about to
    // lock would let two processes hold "the" lock at once.
    const int descriptor = open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) throw std::system_error(errno, std::generic_category(), lock_file.string());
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
