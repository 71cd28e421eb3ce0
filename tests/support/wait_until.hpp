#pragma once
// Waiting on a condition with a deadline, for tests that watch another thread or process.

#include <chrono>
#include <thread>

namespace testsupport {

/// Polls `done()` every few milliseconds until it is true or `deadline` passes.
template <typename Predicate>
bool wait_until(Predicate done, std::chrono::steady_clock::duration deadline = std::chrono::seconds(20)) {
    const auto give_up = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace testsupport
