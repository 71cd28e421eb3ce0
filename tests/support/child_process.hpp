#pragma once
// A program started by a test. Its standard output and standard error are read line by
// line on a thread of its own, so the test can wait for a line; the program can be
// signalled and its exit status read. A program still running when the object goes is
// killed.
//
// Every way of learning that the program has ended (`wait_for_exit`) also waits until
// both of its output streams have reached their end, so `lines()` and `error_lines()`
// then hold everything the program wrote.

#include <array>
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
    /// those of) the test's own environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Every complete line written to standard output so far.
    std::vector<std::string> lines() const;
    /// Every complete line written to standard error so far.
    std::vector<std::string> error_lines() const;
    /// Waits until some standard output line satisfies `matches`; returns whether one did
    /// in time.
    template <typename Predicate>
    bool wait_for_line(Predicate matches, std::chrono::steady_clock::duration deadline = std::chrono::seconds(20));
    /// Waits for a standard output line equal to `line`.
    bool wait_for_exact_line(const std::string& line,
                             std::chrono::steady_clock::duration deadline = std::chrono::seconds(20));

    void send_signal(int signal_number);
    /// The exit status once the program has ended by itself (not by a signal) and its
    /// output has been read to the end; empty when that has not happened by the deadline
    /// or the program was killed by a signal.
    std::optional<int> wait_for_exit(std::chrono::steady_clock::duration deadline = std::chrono::seconds(20));
    pid_t pid() const { return pid_; }

private:
    bool any_line(const std::function<bool(const std::string&)>& matches,
                  std::chrono::steady_clock::duration deadline) const;
    void read_output(int output, int error);
    bool output_ended() const;

    pid_t pid_ = -1;
    std::optional<int> status_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::string> error_lines_;
    bool output_ended_ = false;
    std::array<int, 2> stop_{-1, -1};  // written to when the reader must stop early
    std::thread reader_;
};

template <typename Predicate>
bool ChildProcess::wait_for_line(Predicate matches, std::chrono::steady_clock::duration deadline) {
    return any_line(std::function<bool(const std::string&)>(matches), deadline);
}

}  // namespace testsupport
