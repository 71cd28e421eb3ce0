#include "child_process.hpp"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <map>
#include <stdexcept>

#include <windows.h>

namespace testsupport {
namespace {

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

std::string last_error_text() { return std::to_string(GetLastError()); }

// One argument quoted so that the C runtime's command line parser gives it back unchanged.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring result = L"\"";
    for (auto c = argument.begin();; ++c) {
        std::size_t backslashes = 0;
        while (c != argument.end() && *c == L'\\') {
            ++c;
            ++backslashes;
        }
        if (c == argument.end()) {
            result.append(backslashes * 2, L'\\');
            break;
        }
        if (*c == L'"') {
            result.append(backslashes * 2 + 1, L'\\');
        } else {
            result.append(backslashes, L'\\');
        }
        result.push_back(*c);
    }
    return result + L"\"";
}

// Environment names compare without regard to case on Windows.
struct NameLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
            return std::towupper(x) < std::towupper(y);
        });
    }
};

// The test's environment with `extra` laid over it, as the sorted block CreateProcessW takes.
std::wstring environment_block(const std::map<std::string, std::string>& extra) {
    std::map<std::wstring, std::wstring, NameLess> merged;
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = strings; *entry; entry += std::wcslen(entry) + 1) {
            const std::wstring text(entry);
            // Entries such as "=C:=C:\\dir" start with '=': the name includes it.
            const auto equals = text.find(L'=', 1);
            if (equals != std::wstring::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
        }
        FreeEnvironmentStringsW(strings);
    }
    for (const auto& [name, value] : extra) merged[wide(name)] = wide(value);
    std::wstring block;
    for (const auto& [name, value] : merged) block += name + L"=" + value + L'\0';
    return block + L'\0';
}

void take_lines(std::string& pending, std::vector<std::string>& lines, bool ended) {
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        pending.erase(0, end + 1);
    }
    if (ended && !pending.empty()) {
        lines.push_back(pending);
        pending.clear();
    }
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

// A pipe whose writing end the child inherits and whose reading end it does not.
Pipe make_pipe() {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Pipe pipe;
    if (!CreatePipe(&pipe.read, &pipe.write, &inheritable, 0)) throw std::runtime_error("CreatePipe: " + last_error_text());
    SetHandleInformation(pipe.read, HANDLE_FLAG_INHERIT, 0);
    return pipe;
}

struct WindowSearch {
    DWORD process;
    int closed = 0;
};

BOOL CALLBACK close_window_of(HWND window, LPARAM search_address) {
    auto* search = reinterpret_cast<WindowSearch*>(search_address);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process && PostMessageW(window, WM_CLOSE, 0, 0)) ++search->closed;
    return TRUE;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment, Input input_kind) {
    const Pipe output = make_pipe();
    const Pipe error = make_pipe();
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE input_writer = nullptr;
    if (input_kind == Input::piped) {
        // The program inherits the reading end; the test keeps the writing end to itself.
        if (!CreatePipe(&input, &input_writer, &inheritable, 0)) throw std::runtime_error("CreatePipe: " + last_error_text());
        SetHandleInformation(input_writer, HANDLE_FLAG_INHERIT, 0);
    } else {
        input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    std::wstring command_line = quoted(wide(program));
    for (const auto& argument : arguments) command_line += L" " + quoted(wide(argument));
    std::wstring block = environment_block(environment);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output.write;
    startup.hStdError = error.write;
    PROCESS_INFORMATION started{};
    // No application name: Windows takes the program from the command line, adding ".exe"
    // and searching the path as a shell would.
    // Wine now and then fails to start a process with an internal error: tried again.
    BOOL created = FALSE;
    for (int attempt = 0; attempt < 3 && !created; ++attempt) {
        created = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                                 CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP, block.data(), nullptr, &startup,
                                 &started);
        if (!created && GetLastError() != ERROR_INTERNAL_ERROR) break;
    }
    const std::string reason = created ? "" : last_error_text();
    CloseHandle(output.write);
    CloseHandle(error.write);
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (!created) {
        CloseHandle(output.read);
        CloseHandle(error.read);
        if (input_writer) CloseHandle(input_writer);
        throw std::runtime_error("CreateProcessW " + program + ": error " + reason);
    }
    input_ = input_writer;
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    pid_ = started.dwProcessId;
    pipes_ = {output.read, error.read};
    readers_[0] = std::thread([this] { read_output(0, lines_); });
    readers_[1] = std::thread([this] { read_output(1, error_lines_); });
}

ChildProcess::~ChildProcess() {
    if (input_) CloseHandle(input_);
    if (!status_) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, INFINITE);
    }
    stop_readers();
    for (int i = 0; i < 2; ++i) {
        readers_[i].join();
        CloseHandle(pipes_[i]);
    }
    CloseHandle(process_);
}

// A process the program started may hold its output open (Wine hands a program's standard
// handles to the desktop process it starts, which outlives the program by many seconds):
// the readers' blocking reads are cancelled rather than waited for until that process ends.
void ChildProcess::stop_readers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    for (int i = 0; i < 2; ++i) {
        for (;;) {
            std::unique_lock lock(mutex_);
            if (reader_ended_[i]) break;
            if (HANDLE thread = OpenThread(THREAD_TERMINATE, FALSE, reader_threads_[i])) {
                CancelSynchronousIo(thread);
                CloseHandle(thread);
            }
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

// Once the program has ended, all it wrote is in the pipes: empty pipes have been read whole.
// A pipe that cannot be looked into is not taken as empty, unless it is closed (and read) at
// every writing end.
bool ChildProcess::output_drained() const {
    for (HANDLE pipe : pipes_) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            if (GetLastError() != ERROR_BROKEN_PIPE) return false;
        } else if (available > 0) {
            return false;
        }
    }
    return true;
}

void ChildProcess::read_output(int stream, std::vector<std::string>& target) {
    {
        std::lock_guard lock(mutex_);
        reader_threads_[stream] = GetCurrentThreadId();
    }
    std::string pending;
    char buffer[4096];
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        DWORD count = 0;
        const bool ended = !ReadFile(pipes_[stream], buffer, sizeof buffer, &count, nullptr) || count == 0;
        if (!ended) pending.append(buffer, count);
        std::lock_guard lock(mutex_);
        take_lines(pending, target, ended);
        if (ended) break;
    }
    std::lock_guard lock(mutex_);
    take_lines(pending, target, true);
    reader_ended_[stream] = true;
}

bool ChildProcess::output_ended() const {
    std::lock_guard lock(mutex_);
    return reader_ended_[0] && reader_ended_[1];
}

bool ChildProcess::request_end() {
    // A busy machine may list a program's window late: look for it a while before falling
    // back to Ctrl-Break, which a program without a console shared with the test never gets.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        WindowSearch search{pid_};
        EnumWindows(close_window_of, reinterpret_cast<LPARAM>(&search));
        if (search.closed > 0) return true;
        if (std::chrono::steady_clock::now() >= give_up || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, pid_) != 0;
}

bool ChildProcess::write_input(const std::string& text) {
    if (!input_) return false;
    std::size_t written = 0;
    while (written < text.size()) {
        DWORD count = 0;
        const auto rest = static_cast<DWORD>(text.size() - written);
        if (!WriteFile(input_, text.data() + written, rest, &count, nullptr) || count == 0) return false;
        written += count;
    }
    return true;
}

void ChildProcess::kill() {
    if (TerminateProcess(process_, 1)) killed_ = true;
}

std::optional<int> ChildProcess::wait_for_exit(std::chrono::steady_clock::duration deadline) {
    const auto give_up = std::chrono::steady_clock::now() + deadline;
    while (!status_ || !output_ended()) {
        if (!status_ && WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process_, &code);
            status_ = static_cast<int>(code);
            continue;
        }
        if (status_ && output_drained()) {
            stop_readers();
            continue;
        }
        if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (killed_) return std::nullopt;
    return *status_;
}

}  // namespace testsupport
