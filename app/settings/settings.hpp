#pragma once
// What the user can set in the settings file (settings_file.hpp), with its defaults: the
// program with default settings behaves exactly as it does without a settings file.
//
// One struct per table of the file; settings_declared.cpp declares each setting's key,
// range and texts.

#include "language.hpp"
#include "bindings/binding_settings.hpp"
#include "settings/file_ordered.hpp"
#include "gamepad/dead_zones.hpp"
#include "gamepad/parameter_sets.hpp"
#include "gamepad/shaping.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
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

/// The language of the window while the file does not choose one.
inline constexpr Language DEFAULT_LANGUAGE = Language::ja;

/// [window]
struct WindowSettings {
    /// Empty while the file does not say: the window is then in DEFAULT_LANGUAGE, and tells
    /// of a mistake in the file in English.
    std::optional<Language> language;

    Language shown_language() const { return language.value_or(DEFAULT_LANGUAGE); }

    /// How often a second the readings are drawn at most; 0, in every frame that changes one.
    double redraws_per_second = 0.0;

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

/// [shape."ID"]: shapes by parameter id.
using Shapes = std::map<std::string, Shape, std::less<>>;
/// [derived."ID"]: derived parameters by their ids.
using Derivations = std::map<std::string, Derivation, std::less<>>;

/// [profile.NAME]: settings of a model's own, in force while the host's current model is
/// one of `models` (profiles/profile_choice.hpp). Each table it gives replaces the base
/// file's table of that name; a table it does not give is the base file's.
struct ProfileSettings {
    /// The current model's "ModelId", "Name" or "ModelPath" it is in force for; none: only
    /// when chosen by hand.
    std::vector<std::string> models;
    std::optional<DeadZones> dead_zone;
    std::optional<ParameterSets> parameters;
    /// Each in place of the base file's of the same id; the base file's others stay.
    Shapes shape;
    Derivations derived;
    /// In place of all the base file's.
    std::optional<std::vector<BindingSettings>> binding;

    friend bool operator==(const ProfileSettings&, const ProfileSettings&) = default;
};

/// The profiles in the order of the file: the first that names the current model is in force.
using Profiles = FileOrdered<ProfileSettings>;

struct Settings {
    ControllerSettings controller;
    DeadZones dead_zone;  ///< [dead_zone] and [dead_zone.parameters]
    WindowSettings window;
    ParameterSets parameters;  ///< [parameters]: every set off by default
    /// [shape."ID"]: how the value of a parameter id is bent on its way; none by default.
    Shapes shape;
    /// [derived."ID"]: parameters made of others; none by default.
    Derivations derived;
    BindingOptions bindings;               ///< [bindings]
    std::vector<BindingSettings> binding;  ///< [[binding]]: none by default
    Profiles profile;                      ///< [profile.NAME]: none by default

    ShapingSettings shaping() const { return {shape, derived}; }

    friend bool operator==(const Settings&, const Settings&) = default;
};

/// The settings in force while `profile` is (none: `base` itself): the tables it gives in
/// place of the base file's, the rest as `base` has them.
Settings with_profile(const Settings& base, const ProfileSettings* profile);

/// The range of a redraw limit: fewer would show a moving stick in jerks, more than a display
/// shows are no limit.
inline constexpr double MIN_REDRAWS_PER_SECOND = 5.0;
inline constexpr double MAX_REDRAWS_PER_SECOND = 120.0;

/// The most a dead zone may be: a zone of the whole travel would leave nothing to read.
inline constexpr double MAX_DEAD_ZONE = 0.9;
/// The most entries of `prefer` and of `ignore`: each attached controller is compared with them.
inline constexpr std::size_t MAX_CONTROLLER_NAMES = 64;
/// The most [shape."ID"] and [derived."ID"] tables: each is computed every frame.
inline constexpr std::size_t MAX_SHAPES = 256;
inline constexpr std::size_t MAX_DERIVED = 64;
/// The most entries of a profile's `models`: the current model is compared with them.
inline constexpr std::size_t MAX_MODEL_NAMES = 64;

}  // namespace vorivaver
