#include "program/log_file.hpp"

#include "constants.hpp"
#include "files/data_folder.hpp"
#include "platform/paths.hpp"
#include "ombrixapi/log.hpp"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace vorivaver {
namespace {

using platform::utf8_text;

std::filesystem::path older_path_of(const std::filesystem::path& path) {
    std::filesystem::path older = path.parent_path() / path.stem();
    older += ".old";
    older += path.extension();
    return older;
}

// Why `path` could not be opened: what stands in its place, or the system's description.
std::string open_failure(const std::filesystem::path& path, const std::system_error& error) {
    std::error_code ignored;
    const auto status = std::filesystem::symlink_status(path, ignored);
    const std::string quoted = "'" + utf8_text(path) + "'";
    if (std::filesystem::is_symlink(status)) return quoted + " is a symbolic link; it is not followed";
    if (std::filesystem::is_directory(status)) return quoted + " is a directory";
    return error.code().message() + ": " + quoted;
}

void write_standard_output(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Said once: after it the log goes on, on standard output alone.
void report_unwritten(const std::string& reason) {
    write_standard_output("The log file is not written (logging to standard output only): " + reason);
}

std::string local_time_now() {
    const std::time_t now = std::time(nullptr);
    char text[32] = "";
    // The log is written on one thread: std::localtime's shared result is safe here.
    if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    return text;
}

}  // namespace

LogFile::LogFile(std::filesystem::path path, std::uintmax_t limit)
    : path_(std::move(path)), older_path_(older_path_of(path_)), limit_(limit) {
    try {
        platform::create_private_directories(path_.parent_path());
    } catch (const std::filesystem::filesystem_error& error) {
        fail(error.code().message() + ": '" + utf8_text(error.path1()) + "'");
        return;
    }
    open();
}

void LogFile::open() {
    try {
        file_ = platform::open_private_append(path_);
    } catch (const std::system_error& error) {
        fail(open_failure(path_, error));
        return;
    }
    // An unknown size (a huge file, on a platform whose positions are 32 bits) makes the
    // first line begin a new file.
    const long end = std::fseek(file_.get(), 0, SEEK_END) == 0 ? std::ftell(file_.get()) : -1;
    size_ = end < 0 ? limit_ : static_cast<std::uintmax_t>(end);
}

bool LogFile::write(std::string_view line) {
    if (!file_) return false;
    const std::uintmax_t length = line.size() + 1;
    if (size_ > 0 && size_ + length > limit_ && !rotate()) return false;
    const bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size() &&
                         std::fputc('\n', file_.get()) != EOF && std::fflush(file_.get()) == 0;
    if (!written) {
        fail(std::error_code(errno, std::generic_category()).message() + ": '" + utf8_text(path_) + "'");
        return false;
    }
    size_ += length;
    return true;
}

bool LogFile::rotate() {
    file_.reset();
    const std::error_code error = platform::rename_file(path_, older_path_);
    if (platform::is_held_open(error)) {
        // Another program has the file open for now: go on in this one, and try again at the
        // next line.
        open();
        return is_open();
    }
    if (error) {
        fail("cannot make '" + utf8_text(path_) + "' the older log file '" + utf8_text(older_path_) +
             "': " + error.message());
        return false;
    }
    open();
    return is_open();
}

void LogFile::fail(const std::string& reason) {
    file_.reset();
    failure_ = reason;
}

ProgramLog::ProgramLog(int host_port) {
    try {
        file_.emplace(get_app_data_path(LOG_FILE));
    } catch (const std::exception& error) {
        report_unwritten(error.what());
    }
    if (file_ && !file_->write("---- " + std::string(APP_NAME) + " " + std::string(VERSION) + " started " +
                               local_time_now() + ", plugin port " + std::to_string(host_port) + " ----"))
        report_unwritten(file_->failure());
    ombrixapi::set_log_sink([this](std::string_view line) { write(line); });
}

ProgramLog::~ProgramLog() { ombrixapi::set_log_sink({}); }

void ProgramLog::write(std::string_view line) {
    // The file first: a line that standard output cannot take still reaches the file.
    if (file_ && file_->is_open() && !file_->write(line)) {
        write_standard_output(line);
        report_unwritten(file_->failure());
        return;
    }
    write_standard_output(line);
}

}  // namespace vorivaver
