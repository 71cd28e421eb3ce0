#include "settings/settings_file.hpp"

#include "settings/settings_reader.hpp"
#include "settings/settings_template.hpp"
#include "platform/paths.hpp"
#include "platform/private_files.hpp"
#include "ombrixapi/log.hpp"

#include <system_error>
#include <utility>

namespace vorivaver {

SettingsFile::SettingsFile(std::filesystem::path path)
    : path_(std::move(path)), shown_path_(platform::utf8_text(path_)) {}

void SettingsFile::start(Clock::time_point now) {
    last_look_ = now;
    last_ = look();
    if (last_.kind == Found::Kind::nothing) {
        write_template();
        last_ = look();
    }
    take(last_, true);
}

bool SettingsFile::check(Clock::time_point now) {
    if (now - last_look_ < (changed_ ? SETTINGS_SETTLE_TIME : SETTINGS_CHECK_INTERVAL)) return false;
    last_look_ = now;
    Found found = look();
    if (found == last_) {
        changed_.reset();  // back as it was: nothing to take
        return false;
    }
    if (found != changed_) {
        changed_ = std::move(found);  // still changing, or a change the next look must find again
        return false;
    }
    changed_.reset();
    last_ = std::move(found);
    take(last_, false);
    return true;
}

void SettingsFile::write_template() {
    try {
        platform::create_private_directories(path_.parent_path());
        platform::write_private_file(path_, settings_template());
    } catch (const std::exception& error) {
        ombrixapi::log_line("Cannot write the settings file " + shown_path_ + ": " + error.what());
    }
}

// A link is never followed and a FIFO never waited on: the file read is always the user's
// own, in the data folder, and whatever takes its place between two looks is refused too.
SettingsFile::Found SettingsFile::look() const {
    const auto unusable = [](std::string why) { return Found{Found::Kind::unusable, std::move(why)}; };
    try {
        Found found{Found::Kind::text, platform::read_regular_file(path_, SETTINGS_FILE_LIMIT)};
        found.foreign = platform::owned_by_another_user(path_);
        return found;
    } catch (const std::system_error& error) {
        // What is there, for the line: the read itself already refused it safely.
        std::error_code ignored;
        const auto status = std::filesystem::symlink_status(path_, ignored);
        if (status.type() == std::filesystem::file_type::not_found) return Found{};
        if (error.code() == std::errc::too_many_symbolic_link_levels)
            return unusable("it is a link to another place; only a file of its own is read");
        if (std::filesystem::is_directory(status)) return unusable("it is a folder");
        if (error.code() == std::errc::invalid_argument) return unusable("it is not a regular file");
        if (error.code() == std::errc::file_too_large) return unusable("it is larger than 1 MiB");
        return unusable("it cannot be read: " + error.code().message());
    }
}

void SettingsFile::take(const Found& found, bool starting) {
    switch (found.kind) {
        case Found::Kind::nothing:
            settings_ = {};
            refused_ = false;
            if (!starting) ombrixapi::log_line("Settings file " + shown_path_ + " is gone: the defaults apply");
            return;
        case Found::Kind::unusable:
            settings_ = {};
            refused_ = true;
            ombrixapi::log_line("Settings file " + shown_path_ + " refused: " + found.content + "; the defaults apply");
            return;
        case Found::Kind::text:
            break;
    }
    if (found.foreign) {
        ombrixapi::log_line("Warning: the settings file " + shown_path_ +
                            " belongs to another user: they could change the settings");
    }
    const SettingsReading reading = read_settings(found.content, settings_);
    if (const auto& syntax = reading.syntax_error) {
        refused_ = true;
        ombrixapi::log_line("Settings file " + shown_path_ + " refused: line " + std::to_string(syntax->line) +
                            ", column " + std::to_string(syntax->column) + ": " + syntax->reason + "; " +
                            (starting ? "the defaults apply" : "the settings in force stay"));
        return;
    }
    settings_ = reading.settings;
    refused_ = !reading.refused.empty();
    for (const RefusedSetting& refused : reading.refused) {
        ombrixapi::log_line("Settings read from " + shown_path_ + ", except " + refused.setting + " (line " +
                            std::to_string(refused.line) + "), which " + refused.reason +
                            (refused.kept.empty() ? "" : " (it stays " + refused.kept + ")"));
    }
    if (reading.unlisted > 0) {
        ombrixapi::log_line("Settings read from " + shown_path_ + ", except " + std::to_string(reading.unlisted) +
                            " more settings, not listed here");
    }
    if (!refused_ && (!starting || settings_ != Settings{})) ombrixapi::log_line("Settings read from " + shown_path_);
}

}  // namespace vorivaver
