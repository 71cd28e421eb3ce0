#include "settings/settings_reader.hpp"

#include "printable_text.hpp"
#include "gamepad/parameter_ids.hpp"
#include "ombrixapi/json_text.hpp"

#include <toml++/toml.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace vorivaver {
namespace {

// A key or text of the file as a log line shows it: printable, and short.
constexpr std::size_t SHOWN_TEXT_LIMIT = 60;

std::string shown(std::string_view text) {
    std::string result = printable(text.substr(0, SHOWN_TEXT_LIMIT));
    if (text.size() > SHOWN_TEXT_LIMIT) result += "...";
    return result;
}

std::string quoted(std::string_view text) { return '"' + shown(text) + '"'; }

std::string number_text(double number) { return ombrixapi::format_real(number); }

std::string list_text(const std::vector<std::string>& list) {
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += ", ";
        text += quoted(list[i]);
    }
    return text + "]";
}

// What a node holds, for "not ...": a number or a text itself, else its kind.
std::string described(const toml::node& node) {
    if (const auto* integer = node.as_integer()) return std::to_string(integer->get());
    if (const auto* real = node.as_floating_point()) return number_text(real->get());
    if (const auto* text = node.as_string()) return quoted(text->get());
    switch (node.type()) {
        case toml::node_type::table: return "a table";
        case toml::node_type::array: return "a list";
        case toml::node_type::boolean: return "true or false";
        case toml::node_type::date:
        case toml::node_type::time:
        case toml::node_type::date_time: return "a date or time";
        default: return "something else";
    }
}

class Refusals {
public:
    explicit Refusals(std::vector<RefusedSetting>& list) : list_(list) {}

    void add(const toml::node& node, std::string setting, std::string reason, std::string kept) {
        list_.push_back({static_cast<std::size_t>(node.source().begin.line), std::move(setting), std::move(reason),
                         std::move(kept)});
    }
    void unknown(const toml::node& node, const std::string& setting) { add(node, setting, "is no setting", ""); }

private:
    std::vector<RefusedSetting>& list_;
};

std::string path_of(std::string_view table, std::string_view key) { return std::string(table) + "." + shown(key); }

std::optional<std::vector<std::string>> text_list(const toml::node& node) {
    const auto* array = node.as_array();
    if (!array) return std::nullopt;
    std::vector<std::string> list;
    for (const toml::node& element : *array) {
        const auto* text = element.as_string();
        if (!text) return std::nullopt;
        list.push_back(text->get());
    }
    return list;
}

std::optional<double> zone_of(const toml::node& node) {
    std::optional<double> zone;
    if (const auto* integer = node.as_integer()) zone = static_cast<double>(integer->get());
    if (const auto* real = node.as_floating_point()) zone = real->get();
    if (!zone || !(*zone >= 0.0 && *zone <= MAX_DEAD_ZONE)) return std::nullopt;  // NaN fails too
    return zone;
}

const std::string ZONE_NEEDED = "must be a number from 0 to " + number_text(MAX_DEAD_ZONE) + ", not ";

// [controller]
ControllerSettings read_controller(const toml::table& table, const ControllerSettings& earlier, Refusals& refusals) {
    ControllerSettings settings;
    for (const auto& [key, node] : table) {
        const std::string path = path_of("controller", key.str());
        std::vector<std::string> ControllerSettings::*list = nullptr;
        if (key.str() == "prefer") list = &ControllerSettings::prefer;
        if (key.str() == "ignore") list = &ControllerSettings::ignore;
        if (!list) {
            refusals.unknown(node, path);
            continue;
        }
        if (auto names = text_list(node)) {
            settings.*list = std::move(*names);
        } else {
            settings.*list = earlier.*list;
            refusals.add(node, path, "must be a list of names or GUIDs in quotes, not " + described(node),
                         list_text(earlier.*list));
        }
    }
    return settings;
}

// [dead_zone.parameters]
std::map<std::string, double, std::less<>> read_zone_parameters(const toml::table& table, const DeadZones& earlier,
                                                                Refusals& refusals) {
    std::map<std::string, double, std::less<>> zones;
    for (const auto& [key, node] : table) {
        const std::string id(key.str());
        const std::string path = "dead_zone.parameters." + quoted(id);
        const auto kept = earlier.parameters.find(id);
        std::string why;
        if (!is_axis_parameter_id(id)) {
            why = "names no axis (\"Axis 0\", \"Axis 1\", ..., or a profile's axis name such as \"LStickX\")";
        } else if (const auto zone = zone_of(node)) {
            zones[id] = *zone;
            continue;
        } else {
            why = ZONE_NEEDED + described(node);
        }
        if (kept != earlier.parameters.end()) zones[id] = kept->second;
        refusals.add(node, path, why, kept != earlier.parameters.end() ? number_text(kept->second) : "");
    }
    return zones;
}

// [dead_zone]
DeadZones read_dead_zone(const toml::table& table, const DeadZones& earlier, Refusals& refusals) {
    DeadZones settings;
    for (const auto& [key, node] : table) {
        const std::string path = path_of("dead_zone", key.str());
        if (key.str() == "parameters") {
            if (const auto* parameters = node.as_table()) {
                settings.parameters = read_zone_parameters(*parameters, earlier, refusals);
            } else {
                settings.parameters = earlier.parameters;
                refusals.add(node, path, "must be a table ([dead_zone.parameters]), not " + described(node), "as before");
            }
            continue;
        }
        double DeadZones::*zone = nullptr;
        if (key.str() == "sticks") zone = &DeadZones::sticks;
        if (key.str() == "axes") zone = &DeadZones::axes;
        if (!zone) {
            refusals.unknown(node, path);
            continue;
        }
        if (const auto value = zone_of(node)) {
            settings.*zone = *value;
        } else {
            settings.*zone = earlier.*zone;
            refusals.add(node, path, ZONE_NEEDED + described(node), number_text(earlier.*zone));
        }
    }
    return settings;
}

std::string language_text(Language language) { return language == Language::en ? "\"en\"" : "\"ja\""; }

// [window]
WindowSettings read_window(const toml::table& table, const WindowSettings& earlier, Refusals& refusals) {
    WindowSettings settings;
    for (const auto& [key, node] : table) {
        const std::string path = path_of("window", key.str());
        if (key.str() != "language") {
            refusals.unknown(node, path);
            continue;
        }
        const auto* text = node.as_string();
        if (text && text->get() == "ja") {
            settings.language = Language::ja;
        } else if (text && text->get() == "en") {
            settings.language = Language::en;
        } else {
            settings.language = earlier.language;
            refusals.add(node, path, "must be \"ja\" or \"en\", not " + described(node), language_text(earlier.language));
        }
    }
    return settings;
}

// [parameters]
ParameterSets read_parameters(const toml::table& table, const ParameterSets& earlier, Refusals& refusals) {
    ParameterSets settings;
    for (const auto& [key, node] : table) {
        const std::string path = path_of("parameters", key.str());
        bool ParameterSets::*set = nullptr;
        if (key.str() == "standard") set = &ParameterSets::standard;
        if (key.str() == "sticks") set = &ParameterSets::sticks;
        if (key.str() == "battery") set = &ParameterSets::battery;
        if (key.str() == "motion") set = &ParameterSets::motion;
        if (!set) {
            refusals.unknown(node, path);
            continue;
        }
        if (const auto* flag = node.as_boolean()) {
            settings.*set = flag->get();
        } else {
            settings.*set = earlier.*set;
            refusals.add(node, path, "must be true or false, not " + described(node), earlier.*set ? "true" : "false");
        }
    }
    return settings;
}

// The file's tables: each fills one part of Settings. A new table is one reader and one row.
template <auto part, auto read>
void read_part(const toml::node& node, std::string_view name, const Settings& earlier, Settings& settings,
               Refusals& refusals) {
    if (const auto* table = node.as_table()) {
        settings.*part = read(*table, earlier.*part, refusals);
    } else {
        settings.*part = earlier.*part;
        refusals.add(node, std::string(name), "must be a table ([" + std::string(name) + "]), not " + described(node),
                     "as before");
    }
}

struct Table {
    std::string_view name;
    void (*read)(const toml::node&, std::string_view, const Settings&, Settings&, Refusals&);
};

constexpr Table TABLES[] = {
    {"controller", read_part<&Settings::controller, read_controller>},
    {"dead_zone", read_part<&Settings::dead_zone, read_dead_zone>},
    {"window", read_part<&Settings::window, read_window>},
    {"parameters", read_part<&Settings::parameters, read_parameters>},
};

// toml++'s reasons are one line; a stray control character from the file is made visible.
std::string one_line(std::string_view reason) {
    constexpr std::size_t LIMIT = 200;
    std::string line = printable(reason.substr(0, LIMIT));
    if (reason.size() > LIMIT) line += "...";
    return line;
}

}  // namespace

SettingsReading read_settings(std::string_view text, const Settings& earlier) {
    SettingsReading reading;
    toml::table document;
    try {
        document = toml::parse(text);
    } catch (const toml::parse_error& error) {
        reading.syntax_error = SettingsSyntaxError{static_cast<std::size_t>(error.source().begin.line),
                                                   static_cast<std::size_t>(error.source().begin.column),
                                                   one_line(error.description())};
        reading.settings = earlier;
        return reading;
    }
    Refusals refusals(reading.refused);
    for (const auto& [key, node] : document) {
        const auto table = std::find_if(std::begin(TABLES), std::end(TABLES),
                                        [&](const Table& known) { return known.name == key.str(); });
        if (table == std::end(TABLES)) {
            refusals.unknown(node, shown(key.str()));
            continue;
        }
        table->read(node, table->name, earlier, reading.settings, refusals);
    }
    // Tables keep their keys sorted: the lines follow the file instead.
    std::stable_sort(reading.refused.begin(), reading.refused.end(),
                     [](const RefusedSetting& a, const RefusedSetting& b) { return a.line < b.line; });
    return reading;
}

}  // namespace vorivaver
