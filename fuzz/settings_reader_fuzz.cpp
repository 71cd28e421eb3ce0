// The settings reader: the input as a settings file's text (up to 1 MiB) read against
// settings with every table set. Nothing may crash it (the TOML parser's stack included);
// a text that is not TOML must leave the earlier settings as they were; what applies must
// be within every declared range; each refusal is a bounded line of printable UTF-8; and
// the same text read again against what it gave must give the same.

#include "utf8_oracle.hpp"

#include "settings/settings_reader.hpp"
#include "gamepad/parameter_ids.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using vorivaver::Settings;
using vorivaver::SettingsReading;

[[noreturn]] void fault(const char* what, const SettingsReading& reading) {
    std::fprintf(stderr, "settings reader: %s\n", what);
    if (reading.syntax_error) std::fprintf(stderr, "  syntax error: %s\n", reading.syntax_error->reason.c_str());
    for (const auto& refused : reading.refused)
        std::fprintf(stderr, "  refused: %s: %s (%s)\n", refused.setting.c_str(), refused.reason.c_str(),
                     refused.kept.c_str());
    __builtin_trap();
}

const Settings& earlier() {
    static const Settings settings = [] {
        Settings set;
        set.controller = {.prefer = {"Xbox 360 Controller"}, .ignore = {"030000005e0400008e02000010010000"}};
        set.dead_zone = {.sticks = 0.2, .axes = 0.05, .parameters = {{"Axis 4", 0.3}}};
        set.window.language = vorivaver::Language::en;
        set.parameters.motion = true;
        return set;
    }();
    return settings;
}

bool is_zone(double zone) { return std::isfinite(zone) && zone >= 0.0 && zone <= vorivaver::MAX_DEAD_ZONE; }

bool within_ranges(const Settings& settings) {
    if (settings.controller.prefer.size() > vorivaver::MAX_CONTROLLER_NAMES ||
        settings.controller.ignore.size() > vorivaver::MAX_CONTROLLER_NAMES)
        return false;
    if (!is_zone(settings.dead_zone.sticks) || !is_zone(settings.dead_zone.axes)) return false;
    for (const auto& [id, zone] : settings.dead_zone.parameters) {
        if (!vorivaver::is_axis_parameter_id(id) || !is_zone(zone)) return false;
    }
    return true;
}

// One line of a log: printable UTF-8, and short whatever the file holds.
bool is_log_text(std::string_view text) {
    if (text.size() > 1024 || !fuzz::is_well_formed(text)) return false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SettingsReading reading = vorivaver::read_settings(text, earlier());
    if (reading.syntax_error) {
        if (reading.settings != earlier()) fault("a text that is not TOML changed the settings", reading);
        if (!reading.refused.empty()) fault("a text that is not TOML refused settings one by one", reading);
        if (!is_log_text(reading.syntax_error->reason) || reading.syntax_error->line == 0)
            fault("a syntax error that is no line of the log", reading);
        return 0;
    }
    if (!within_ranges(reading.settings)) fault("a setting out of its range applies", reading);
    if (reading.refused.size() > vorivaver::LISTED_REFUSALS) fault("more refusals listed than the limit", reading);
    if (reading.unlisted > 0 && reading.refused.size() < vorivaver::LISTED_REFUSALS)
        fault("refusals left unlisted below the limit", reading);
    for (const auto& refused : reading.refused) {
        if (refused.line == 0 || !is_log_text(refused.setting) || !is_log_text(refused.reason) ||
            !is_log_text(refused.kept))
            fault("a refusal that is no line of the log", reading);
    }
    const SettingsReading again = vorivaver::read_settings(text, reading.settings);
    if (again.settings != reading.settings) fault("the same text read again gave other settings", reading);
    return 0;
}
