#include "settings/settings_reader.hpp"

#include "settings/profiles_named.hpp"
#include "settings/settings_declared.hpp"

#include <variant>

namespace vorivaver {

SettingsReading read_settings(std::string_view text, const Settings& earlier) {
    SettingsReading reading;
    const auto parsed = parse_settings_text(text);
    if (const auto* error = std::get_if<SettingsSyntaxError>(&parsed)) {
        reading.syntax_error = *error;
        reading.settings = earlier;
        return reading;
    }
    setting::Reading refusals(declared_names());
    const FileValue& document = std::get<FileValue>(parsed);
    settings_declared().read(document, &earlier, reading.settings, "", refusals);
    refuse_unnamed_profiles(document, reading.settings, refusals);
    reading.refused = refusals.finish(LISTED_REFUSALS, reading.unlisted);
    return reading;
}

}  // namespace vorivaver
