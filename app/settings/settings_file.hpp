#pragma once
// The settings file, SETTINGS_FILE in the data folder: written as a template when missing at
// start, then checked about once a second while the program runs, and taken in whenever it
// changed, so that a saved change applies without a restart. A change is taken only when a
// second look SETTINGS_SETTLE_TIME later finds the same: an editor that saves in place
// empties the file first, and that moment must not apply the defaults.
//
// Whatever is in its place never stops the plugin (it is read as the token is: never through
// a link, never waiting on a FIFO), and every change gets its log line:
//   - "Settings read from {path}" for a good file;
//   - a file that is not TOML: one line with the line, column and reason; the settings in
//     force stay;
//   - a setting of the wrong type, out of range or unknown: one line each (the first
//     LISTED_REFUSALS, then one line counting the rest), naming it and why; it keeps its
//     earlier value (or its default) and the rest of the file applies;
//   - a folder, a link, anything but a regular file, a file that cannot be read or is
//     larger than SETTINGS_FILE_LIMIT: one line, and the defaults apply;
//   - the file deleted while running: one line, and the defaults apply;
//   - a file that belongs to another user: a warning line, and it is read.
// A file refused whole or in part counts as refused until a good one takes its place.

#include "settings/settings.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorivaver {

inline constexpr std::string_view SETTINGS_FILE = "settings.toml";
/// The largest settings file that is read.
inline constexpr std::uintmax_t SETTINGS_FILE_LIMIT = 1024 * 1024;
/// How often the file is checked for changes.
inline constexpr std::chrono::milliseconds SETTINGS_CHECK_INTERVAL{1000};
/// How long after a look that found a change the second look is, which must find the same.
inline constexpr std::chrono::milliseconds SETTINGS_SETTLE_TIME{200};

class SettingsFile {
public:
    using Clock = std::chrono::steady_clock;

    /// The settings file at `path`; nothing is read or written yet, and the defaults apply.
    explicit SettingsFile(std::filesystem::path path);

    /// At start: writes the template (owner-only, its folder created) when nothing is at the
    /// path, then takes in what is there. Says nothing for a file that leaves every setting
    /// at its default (the template); a failure to write the template is logged.
    void start(Clock::time_point now = Clock::now());

    /// When SETTINGS_CHECK_INTERVAL has passed since the last look, looks at the file again;
    /// after a look that found it changed, looks again once SETTINGS_SETTLE_TIME has passed.
    /// Returns true when a change was taken in (with its log lines): at the second of two
    /// looks that found the same change.
    bool check(Clock::time_point now = Clock::now());

    const std::filesystem::path& path() const { return path_; }
    /// The settings in force.
    const Settings& settings() const { return settings_; }
    /// Whether the file in force was refused, whole or in part.
    bool refused() const { return refused_; }

private:
    // What is at the path: nothing, something that cannot be taken (and why), or a text.
    struct Found {
        enum class Kind { nothing, unusable, text };
        Kind kind = Kind::nothing;
        std::string content;  // the text, or why it cannot be taken
        bool foreign = false;  // a text of a file that belongs to another user
        friend bool operator==(const Found&, const Found&) = default;
    };

    Found look() const;
    void take(const Found& found, bool starting);
    void write_template();

    std::filesystem::path path_;
    std::string shown_path_;
    Settings settings_;
    bool refused_ = false;
    Found last_;  // taken in
    std::optional<Found> changed_;  // found by the last look, to be found again
    Clock::time_point last_look_{};
};

}  // namespace vorivaver
