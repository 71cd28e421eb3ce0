#pragma once
// The log file, so that a user whose plugin was started by the host or from a desktop menu
// (where nobody sees standard output) has something to send: every log line also goes to
// LOG_FILE in the data folder, beside the token. Lines are written exactly as on standard
// output (the client library already masks tokens in them), each flushed at once. The file
// is readable by its owner alone and is rotated at LOG_FILE_LIMIT, keeping one older file.

#include "platform/private_files.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorivaver {

/// The size at which the log file makes way for a new one.
inline constexpr std::uintmax_t LOG_FILE_LIMIT = 1024 * 1024;

class LogFile {
public:
    /// Opens the file at `path` for appending, creating it and its folder (owner-only)
    /// when needed and restricting an existing file to its owner. A directory or a
    /// symbolic link in the file's place is left as it is and never followed: the log file
    /// is then not written, as when it cannot be opened at all (`failure()` says why).
    explicit LogFile(std::filesystem::path path, std::uintmax_t limit = LOG_FILE_LIMIT);

    /// Appends `line` and a line end and flushes them. When the line would take the file
    /// past the limit, the file first becomes `older_path()` (replacing the earlier one)
    /// and a new file is begun; while another program holds one of the files open (on
    /// Windows), the line goes on the current file and the next line tries again. A line
    /// longer than the limit gets a file of its own.
    /// Returns false when the line could not be written; the file is then closed and
    /// writes nothing more.
    bool write(std::string_view line);

    bool is_open() const { return file_ != nullptr; }
    /// Why the file is not (or no longer) written; empty while it is.
    const std::string& failure() const { return failure_; }

    const std::filesystem::path& path() const { return path_; }
    /// The one older file: "{stem}.old{extension}" beside the log file.
    const std::filesystem::path& older_path() const { return older_path_; }

private:
    void open();
    bool rotate();
    void fail(const std::string& reason);

    std::filesystem::path path_;
    std::filesystem::path older_path_;
    std::uintmax_t limit_;
    platform::FileHandle file_;
    std::uintmax_t size_ = 0;
    std::string failure_;
};

/// The program's log for as long as it lives: every line of `ombrixapi::log_line` goes to
/// standard output (flushed at once, as without it) and to the LOG_FILE log file, which
/// begins each run with a line of its own naming the version, the time and the host's
/// port. When the file cannot be written, one line on standard output says so and the
/// log goes on there alone.
class ProgramLog {
public:
    explicit ProgramLog(int host_port);
    ~ProgramLog();
    ProgramLog(const ProgramLog&) = delete;
    ProgramLog& operator=(const ProgramLog&) = delete;

private:
    void write(std::string_view line);

    std::optional<LogFile> file_;
};

}  // namespace vorivaver
