#pragma once
// Reading settings from the text of a settings file. The only unit that parses TOML (its
// parser is costly to compile).
//
// Bad input never throws: a file that is not TOML is refused whole; a setting of the wrong
// type, out of its range or unknown is refused alone, keeping its earlier value, and the
// rest of the file applies.

#include "settings/settings.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorivaver {

/// Where and why a text is not TOML.
struct SettingsSyntaxError {
    std::size_t line = 0;  ///< from 1
    std::size_t column = 0;  ///< from 1
    std::string reason;    ///< printable, on one line
};

/// One setting that was not taken.
struct RefusedSetting {
    std::size_t line = 0;  ///< where the file gives it, from 1
    std::string setting;  ///< its TOML path, e.g. `dead_zone.sticks`, printable
    std::string reason;   ///< e.g. "must be a number from 0 to 0.9, not 1.5"
    std::string kept;     ///< the value it keeps, as TOML text; empty for a setting that does not exist
};

struct SettingsReading {
    /// Set when the text is not TOML: then `settings` are the earlier ones, untouched.
    std::optional<SettingsSyntaxError> syntax_error;
    /// What applies after this reading: every setting the text gives and that is good, the
    /// earlier value of every refused one, the default of every other.
    Settings settings;
    std::vector<RefusedSetting> refused;  ///< in the order of the file
};

/// Reads `text` (a settings file's whole content) against the settings in force, `earlier`.
SettingsReading read_settings(std::string_view text, const Settings& earlier);

}  // namespace vorivaver
