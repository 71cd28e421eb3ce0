#pragma once
// Reading settings from the text of a settings file, by the declarations of
// settings_declared.hpp.
//
// Bad input never throws: a file that is not TOML is refused whole; a setting of the wrong
// type, out of its range or unknown is refused alone, keeping its earlier value, and the
// rest of the file applies.

#include "settings/declarations.hpp"
#include "settings/settings.hpp"
#include "settings/settings_parser.hpp"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace vorivaver {

/// The most refusals one reading lists: a file of a hundred thousand mistakes gets as many
/// lines as one of twenty, and a count of the rest.
inline constexpr std::size_t LISTED_REFUSALS = 20;

struct SettingsReading {
    /// Set when the text is not TOML: then `settings` are the earlier ones, untouched.
    std::optional<SettingsSyntaxError> syntax_error;
    /// What applies after this reading: every setting the text gives and that is good, the
    /// earlier value of every refused one, the default of every other.
    Settings settings;
    /// The first LISTED_REFUSALS refusals, in the order of the file.
    std::vector<RefusedSetting> refused;
    /// How many more there were.
    std::size_t unlisted = 0;
};

/// Reads `text` (a settings file's whole content) against the settings in force, `earlier`.
SettingsReading read_settings(std::string_view text, const Settings& earlier);

}  // namespace vorivaver
