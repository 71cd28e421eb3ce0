#pragma once
// A program started by a test. Its standard output and standard error are read line by
// line on threads of its own, so the test can wait for a line; the program can be asked
// to end (or, on POSIX, signalled) and its exit status read. A program still running when
// the object goes is killed. One implementation per platform family:
// child_process_{posix,windows}.cpp.
//
// Every way of learning that the program has ended (`wait_for_exit`) also waits until
// everything the program wrote to its two output streams has been read, so `lines()` and
// `error_lines()` then hold it all. (On Windows that is when the ended program's pipes are
// empty: a process it started may hold them open much longer.)

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>
#endif

namespace testsupport {

#ifdef _WIN32
using ProcessId = unsigned long;
#else
using ProcessId = pid_t;
#endif

class ChildProcess {
public:
    /// The program's standard input: the test's own (the null device on Windows), or a pipe
    /// that `write_input` writes to and that closes when the object goes.
    enum class Input { inherited, piped };

    /// Starts `program` (UTF-8; on Windows the name of an .exe file, the suffix may be left
    /// out) with `arguments`; `environment` entries are added to (or replace those of) the
    /// test's own environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment = {}, Input input = Input::inherited);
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

#ifndef _WIN32
    void send_signal(int signal_number);
#endif
    /// Writes `text` to the program's standard input (`Input::piped`); false when it could
    /// not, as when the program has gone.
    bool write_input(const std::string& text);
    /// Ends the program at once, as a crash would (SIGKILL; TerminateProcess on Windows).
    /// `wait_for_exit` then gives no status.
    void kill();
    /// Asks the program to end as its platform's user would: SIGTERM on POSIX; on Windows a
    /// close request (WM_CLOSE) to each of its top-level windows or, when it has none, a
    /// Ctrl-Break to its console process group. False when nothing could be delivered.
    bool request_end();
    /// The exit status once the program has ended by itself (not by a signal) and its
    /// output has been read to the end; empty when that has not happened by the deadline
    /// or the program was killed (by a signal, or by `kill`).
    std::optional<int> wait_for_exit(std::chrono::steady_clock::duration deadline = std::chrono::seconds(20));
    ProcessId pid() const { return pid_; }

private:
    bool any_line(const std::function<bool(const std::string&)>& matches,
                  std::chrono::steady_clock::duration deadline) const;
    bool output_ended() const;

    ProcessId pid_ = 0;
    std::optional<int> status_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::string> error_lines_;
#ifdef _WIN32
    // Each stream (0 output, 1 error) has a reader thread that reads until the pipe's end
    // or until it is stopped.
    void read_output(int stream, std::vector<std::string>& target);
    void stop_readers();
    bool output_drained() const;
    void* process_ = nullptr;  // HANDLE
    void* input_ = nullptr;    // the writing end of the input pipe (HANDLE), if piped
    std::array<void*, 2> pipes_{};  // the reading ends (HANDLEs)
    bool killed_ = false;
    bool stopping_ = false;
    std::array<bool, 2> reader_ended_{false, false};
    std::array<unsigned long, 2> reader_threads_{0, 0};  // their Windows thread ids
    std::array<std::thread, 2> readers_;
#else
    void read_output(int output, int error);
    bool output_ended_ = false;
    int input_ = -1;  // the writing end of the input pipe, if piped
    std::array<int, 2> stop_{-1, -1};  // written to when the reader must stop early
    std::thread reader_;
#endif
};

template <typename Predicate>
bool ChildProcess::wait_for_line(Predicate matches, std::chrono::steady_clock::duration deadline) {
    return any_line(std::function<bool(const std::string&)>(matches), deadline);
}

}  // namespace testsupport
