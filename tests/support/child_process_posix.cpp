#include "child_process.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

std::vector<std::string> merged_environment(const std::map<std::string, std::string>& extra) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [key, value] : extra) merged[key] = value;
    std::vector<std::string> result;
    for (const auto& [key, value] : merged) result.push_back(key + "=" + value);
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

std::array<int, 2> make_pipe() {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    return ends;
}

// Splits what arrived into complete lines; a last line without its line end counts once
// the stream has ended.
void take_lines(std::string& pending, std::vector<std::string>& lines, bool ended) {
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    if (ended && !pending.empty()) {
        lines.push_back(pending);
        pending.clear();
    }
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment, Input input) {
    const auto output = make_pipe();
    const auto error = make_pipe();
    const std::array<int, 2> input_pipe = input == Input::piped ? make_pipe() : std::array<int, 2>{-1, -1};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error[1], STDERR_FILENO);
    if (input == Input::piped) posix_spawn_file_actions_adddup2(&actions, input_pipe[0], STDIN_FILENO);

    std::vector<std::string> argv_texts{program};
    argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env_texts = merged_environment(environment);
    auto argv = pointers(argv_texts);
    auto envp = pointers(env_texts);

    const int result = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    close(error[1]);
    if (input == Input::piped) close(input_pipe[0]);
    if (result != 0) {
        close(output[0]);
        close(error[0]);
        if (input == Input::piped) close(input_pipe[1]);
        throw std::runtime_error("posix_spawn " + program + ": " + std::strerror(result));
    }
    input_ = input_pipe[1];
    stop_ = make_pipe();
    reader_ = std::thread([this, out = output[0], err = error[0]] { read_output(out, err); });
}

ChildProcess::~ChildProcess() {
    if (input_ >= 0) close(input_);
    if (!status_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    // A process the program started may still hold its output open: the reader is told
    // to stop rather than waited for until that process ends.
    const char stop = 0;
    if (write(stop_[1], &stop, 1) < 0) ::kill(pid_, SIGKILL);
    reader_.join();
    close(stop_[0]);
    close(stop_[1]);
}

void ChildProcess::read_output(int output, int error) {
    // The last entry is the stop pipe; the first two are the program's two streams.
    std::array<pollfd, 3> streams{pollfd{output, POLLIN, 0}, pollfd{error, POLLIN, 0}, pollfd{stop_[0], POLLIN, 0}};
    std::array<std::string, 2> pending;
    std::array<std::vector<std::string>*, 2> targets{&lines_, &error_lines_};
    int open_streams = 2;
    char buffer[4096];
    while (open_streams > 0) {
        if (poll(streams.data(), streams.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (streams[2].revents != 0) break;
        for (std::size_t i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) continue;
            const ssize_t count = read(streams[i].fd, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) continue;
            const bool ended = count <= 0;
            if (!ended) pending[i].append(buffer, static_cast<std::size_t>(count));
            {
                std::lock_guard lock(mutex_);
                take_lines(pending[i], *targets[i], ended);
            }
            if (ended) {
                close(streams[i].fd);
                streams[i].fd = -1;
                --open_streams;
            }
        }
    }
    for (std::size_t i = 0; i < 2; ++i)
        if (streams[i].fd >= 0) close(streams[i].fd);
    std::lock_guard lock(mutex_);
    output_ended_ = open_streams == 0;
}

bool ChildProcess::output_ended() const {
    std::lock_guard lock(mutex_);
    return output_ended_;
}

bool ChildProcess::write_input(const std::string& text) {
    if (input_ < 0) return false;
    // Writing to a program that has gone raises SIGPIPE, which would end the test: it is held
    // back during the write and, when raised, taken here.
    sigset_t pipe_signal;
    sigset_t previous;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
    std::size_t written = 0;
    int failure = 0;
    while (written < text.size() && failure == 0) {
        const ssize_t count = write(input_, text.data() + written, text.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
        } else if (count < 0 && errno != EINTR) {
            failure = errno;
        }
    }
    if (failure == EPIPE) {
        const timespec at_once{0, 0};
        sigtimedwait(&pipe_signal, nullptr, &at_once);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return failure == 0;
}

void ChildProcess::send_signal(int signal_number) { ::kill(pid_, signal_number); }

void ChildProcess::kill() { ::kill(pid_, SIGKILL); }

bool ChildProcess::request_end() { return ::kill(pid_, SIGTERM) == 0; }

std::optional<int> ChildProcess::wait_for_exit(std::chrono::steady_clock::duration deadline) {
    const auto give_up = std::chrono::steady_clock::now() + deadline;
    while (!status_ || !output_ended()) {
        if (!status_) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
                continue;
            }
        }
        if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!WIFEXITED(*status_)) return std::nullopt;
    return WEXITSTATUS(*status_);
}

}  // namespace testsupport
