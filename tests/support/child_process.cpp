// What a child process's output looks like to a test, the same on every platform; starting,
// reading and ending the child are in the platform files.

#include "child_process.hpp"

#include <algorithm>
#include <thread>

namespace testsupport {

std::vector<std::string> ChildProcess::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> ChildProcess::error_lines() const {
    std::lock_guard lock(mutex_);
    return error_lines_;
}

bool ChildProcess::any_line(const std::function<bool(const std::string&)>& matches,
                            std::chrono::steady_clock::duration deadline) const {
    const auto give_up = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (std::any_of(lines_.begin(), lines_.end(), matches)) return true;
        }
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool ChildProcess::wait_for_exact_line(const std::string& line, std::chrono::steady_clock::duration deadline) {
    return wait_for_line([&](const std::string& candidate) { return candidate == line; }, deadline);
}

}  // namespace testsupport
