#pragma once
// A program started by a test: standard output is read line by line on a thread of its
// own, so the test can wait for a line; the program can be signalled and its exit status
// read. A program still running when the object goes is killed.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace testsupport {

class ChildProcess {
public:
    /// Starts `program` with `arguments`; `environment` entries are added to (or replace
    /// those of) the test's own environment. Standard error goes to the test's.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Every complete line written so far.
    std::vector<std::string> lines() const;
    /// Waits until some line satisfies `matches`; returns whether one did in time.
    template <typename Predicate>
    bool wait_for_line(Predicate matches, std::chrono::steady_clock::duration deadline = std::chrono::seconds(20));
    /// Waits for a line equal to `line`.
    bool wait_for_exact_line(const std::string& line,
                             std::chrono::steady_clock::duration deadline = std::chrono::seconds(20));

    void send_signal(int signal_number);
    /// The exit status once the program has ended by itself (not by a signal); empty when
    /// it has not ended by the deadline or was killed by a signal.
    std::optional<int> wait_for_exit(std::chrono::steady_clock::duration deadline = std::chrono::seconds(20));
    pid_t pid() const { return pid_; }

private:
    bool any_line(const std::function<bool(const std::string&)>& matches,
                  std::chrono::steady_clock::duration deadline) const;
    void read_output(int descriptor);

    pid_t pid_ = -1;
    std::optional<int> status_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::thread reader_;
};

template <typename Predicate>
bool ChildProcess::wait_for_line(Predicate matches, std::chrono::steady_clock::duration deadline) {
    return any_line(std::function<bool(const std::string&)>(matches), deadline);
}

}  // namespace testsupport
