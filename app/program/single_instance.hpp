#pragma once
// One vORivaver at a time for each user: a second copy (one started by the host, one by
// hand) would drive the same live parameters. The lock is LOCK_FILE in the data folder,
// beside the token; the operating system ends it with the process, so a crash leaves
// nothing stale behind.

#include "platform/instance_lock.hpp"

#include <optional>

namespace vorivaver {

class SingleInstance {
public:
    /// Takes the lock, creating the data folder (owner-only) when needed. When the lock
    /// cannot be tried at all (a folder that cannot be created, a symbolic link in the lock
    /// file's place, ...), logs "Cannot check whether vORivaver is already running: {error}"
    /// and counts this copy as the only one.
    SingleInstance();

    /// Whether another copy of this user holds the lock.
    bool another_running() const { return lock_ && !lock_->held(); }

private:
    std::optional<platform::InstanceLock> lock_;
};

}  // namespace vorivaver
