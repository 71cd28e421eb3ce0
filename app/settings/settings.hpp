#pragma once
// What the user can set in the settings file (settings_file.hpp), with its defaults: the
// program with default settings behaves exactly as it does without a settings file.
//
// One struct per table of the file; docs/settings.md lists every setting.

#include "language.hpp"
#include "gamepad/dead_zones.hpp"
#include "gamepad/parameter_sets.hpp"

#include <string>
#include <vector>

namespace vorivaver {

/// [controller]: which attached controller is held. Entries name a controller by its name
/// exactly as SDL reports it, or by its GUID (letter case aside).
struct ControllerSettings {
    /// Held first, in this order, whenever attached.
    std::vector<std::string> prefer;
    /// Never held.
    std::vector<std::string> ignore;

    friend bool operator==(const ControllerSettings&, const ControllerSettings&) = default;
};

/// [window]
struct WindowSettings {
    Language language = Language::ja;

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

struct Settings {
    ControllerSettings controller;
    DeadZones dead_zone;  ///< [dead_zone] and [dead_zone.parameters]
    WindowSettings window;
    ParameterSets parameters;  ///< [parameters]: every set off by default

    friend bool operator==(const Settings&, const Settings&) = default;
};

/// The most a dead zone may be: a zone of the whole travel would leave nothing to read.
inline constexpr double MAX_DEAD_ZONE = 0.9;

}  // namespace vorivaver
