#pragma once
// A lock that one process at a time holds and that ends with the process holding it, so a
// crash never leaves it behind: a lock file held with flock on Linux and macOS
// (instance_lock_posix.cpp), a named mutex on Windows (instance_lock_windows.cpp).

#include <cstdint>
#include <filesystem>

namespace vorivaver::platform {

class InstanceLock {
public:
    /// Tries, without waiting, to take the lock that `lock_file` names. On Linux and macOS
    /// that file is created (owner-only; a symbolic link in its place is not followed) and
    /// kept; on Windows the path only names the mutex. Throws std::system_error when the
    /// lock cannot be tried at all, also when the lock file or the mutex belongs to another
    /// user.
    explicit InstanceLock(const std::filesystem::path& lock_file);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// Whether this process took the lock; false when another process holds it.
    bool held() const { return handle_ != NO_HANDLE; }

private:
    static constexpr std::intptr_t NO_HANDLE = -1;
    std::intptr_t handle_ = NO_HANDLE;  // the lock file's descriptor, or the mutex's HANDLE
};

}  // namespace vorivaver::platform
