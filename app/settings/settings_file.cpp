#include "settings/settings_file.hpp"

#include "settings/settings_reader.hpp"
#include "settings/settings_template.hpp"
#include "platform/links.hpp"
#include "platform/paths.hpp"
#include "platform/private_files.hpp"
#include "ombrixapi/log.hpp"

#include <cerrno>
#include <fstream>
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
    if (now - last_look_ < SETTINGS_CHECK_INTERVAL) return false;
    last_look_ = now;
    Found found = look();
    if (found == last_) return false;
    last_ = std::move(found);
    take(last_, false);
    return true;
}

void SettingsFile::write_template() {
    try {
        platform::create_private_directories(path_.parent_path());
        platform::write_private_file(path_, SETTINGS_TEMPLATE);
    } catch (const std::exception& error) {
        ombrixapi::log_line("Cannot write the settings file " + shown_path_ + ": " + error.what());
    }
}

// A link is never followed: the file read is always the user's own, in the data folder.
SettingsFile::Found SettingsFile::look() const {
    const auto unusable = [](std::string why) { return Found{Found::Kind::unusable, std::move(why)}; };
    if (platform::is_link(path_)) return unusable("it is a link to another place; only a file of its own is read");
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path_, error);
    if (status.type() == std::filesystem::file_type::not_found) return Found{};
    if (error) return unusable("it cannot be read: " + error.message());
    if (std::filesystem::is_directory(status)) return unusable("it is a folder");
    if (!std::filesystem::is_regular_file(status)) return unusable("it is not a regular file");
    constexpr std::string_view TOO_LARGE = "it is larger than 1 MiB";
    if (const auto size = std::filesystem::file_size(path_, error); !error && size > SETTINGS_FILE_LIMIT)
        return unusable(std::string(TOO_LARGE));

    std::ifstream file(path_, std::ios::binary);
    if (!file) return unusable("it cannot be read: " + std::generic_category().message(errno));
    // One byte past the limit tells a file that grew since.
    std::string content;
    char chunk[4096];
    while (content.size() <= SETTINGS_FILE_LIMIT && (file.read(chunk, sizeof chunk) || file.gcount() > 0))
        content.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (file.bad()) return unusable("it cannot be read: " + std::generic_category().message(errno));
    if (content.size() > SETTINGS_FILE_LIMIT) return unusable(std::string(TOO_LARGE));
    return Found{Found::Kind::text, std::move(content)};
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
    if (!refused_ && (!starting || settings_ != Settings{})) ombrixapi::log_line("Settings read from " + shown_path_);
}

}  // namespace vorivaver
