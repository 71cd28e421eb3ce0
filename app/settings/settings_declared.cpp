#include "settings/settings_declared.hpp"

#include "settings/setting_kinds.hpp"
#include "gamepad/parameter_ids.hpp"

namespace vorivaver {

using setting::Docs;
using setting::Key;
using setting::Table;

namespace {

const setting::Number ZONE{0.0, MAX_DEAD_ZONE};
const setting::TextList CONTROLLERS{"names or GUIDs", MAX_CONTROLLER_NAMES};

auto controller() {
    return std::make_shared<const Table<ControllerSettings>>(std::vector<Key<ControllerSettings>>{
        {"prefer", &ControllerSettings::prefer, CONTROLLERS,
         Docs{{"Controllers to hold first, by name or GUID, in this order, when attached."},
              "names or GUIDs of controllers to hold first, in this order, whenever attached"}},
        {"ignore", &ControllerSettings::ignore, CONTROLLERS,
         Docs{{"Controllers never held, by name or GUID (a game launcher's virtual pad, say)."},
              "names or GUIDs of controllers never held: their inputs are never sent and their buttons start no "
              "motion; ignoring wins over preferring"}},
    });
}

auto dead_zone() {
    const auto per_parameter = std::make_shared<const setting::FreeKeys<double>>(
        std::make_shared<const setting::Scalar<setting::Number>>(ZONE),
        setting::FreeKeys<double>::Options{
            .key_taken = is_axis_parameter_id,
            .key_refused = "names no axis (\"Axis 0\", \"Axis 1\", ..., or a profile's axis name such as \"LStickX\")",
        });
    return std::make_shared<const Table<DeadZones>>(std::vector<Key<DeadZones>>{
        {"sticks", &DeadZones::sticks, ZONE,
         Docs{{"0 to 0.9. Each stick's X and Y axes (as the controller's profile pairs them) together:",
               "a reading closer to the centre than this is the centre."},
              "0 to 0.9: the zone of each stick, its two axes together (radially), on the axes the controller's "
              "profile names LStickX/LStickY and RStickX/RStickY"}},
        {"axes", &DeadZones::axes, ZONE,
         Docs{{"0 to 0.9. Every other axis, around its centre."},
              "0 to 0.9: the zone of every other axis, alone, around its centre (the axes of a controller without a "
              "profile, and the triggers)"}},
        {"parameters", &DeadZones::parameters, per_parameter,
         Docs{{"Per parameter id, overriding the two above, e.g. \"Axis 4\" = 0.1"},
              "0 to 0.9 for one axis, by its generic id (`\"Axis 4\"`) or its profile name (`\"RTrigger\"`); that "
              "axis is then zoned alone (a stick's other axis too). When both ids of one axis are given, the generic "
              "one counts"}},
    });
}

auto window() {
    const auto language = std::make_shared<const setting::Said<Language>>(
        std::make_shared<const setting::Scalar<setting::Choice<Language>>>(
            setting::Choice<Language>{{{"ja", Language::ja}, {"en", Language::en}}}),
        DEFAULT_LANGUAGE);
    return std::make_shared<const Table<WindowSettings>>(std::vector<Key<WindowSettings>>{
        {"language", &WindowSettings::language, language,
         Docs{{"The language of the window's texts: \"ja\" (Japanese) or \"en\" (English)."},
              "`\"ja\"`: the window's Japanese texts; `\"en\"`: the same screens in English"}},
    });
}

auto parameters() {
    const setting::Flag set;
    return std::make_shared<const Table<ParameterSets>>(std::vector<Key<ParameterSets>>{
        {"standard", &ParameterSets::standard, set,
         Docs{{"The controller's buttons and sticks under one set of names on every system and connection,",
               "from SDL's game controller mappings (\"PadA\", \"PadLeftX\", ...). A gamecontrollerdb.txt beside",
               "this file adds mappings (read when a set first needs them)."},
              "the standard set below: the same names on every system and connection"}},
        {"sticks", &ParameterSets::sticks, set,
         Docs{{"Each stick's direction (degrees) and strength (0 to 1)."},
              "the sticks set: each stick's direction and strength"}},
        {"battery", &ParameterSets::battery, set,
         Docs{{"The battery level (0 to 1), where the controller reports one."}, "the battery set: the battery level"}},
        {"motion", &ParameterSets::motion, set,
         Docs{{"The controller's tilt and turn rate from its motion sensors, and its touchpad, where it has them.",
               "Off by default for a reason: turning the sensors on can switch some pads connected over",
               "Bluetooth into a report mode that other programs reading them through older interfaces do",
               "not understand until the pad is switched off and on again."},
              "the motion set: tilt, turn rate and touchpad (see the Bluetooth note below)"}},
    });
}

}  // namespace

const Table<Settings>& settings_declared() {
    static const Table<Settings> table(std::vector<Key<Settings>>{
        {"controller", &Settings::controller, controller()},
        {"dead_zone", &Settings::dead_zone, dead_zone()},
        {"window", &Settings::window, window()},
        {"parameters", &Settings::parameters, parameters(),
         Docs{{"Sets of parameters beyond the controller's raw inputs, each off until set to true."}, {}}},
    });
    return table;
}

const setting::DeclaredNames& declared_names() {
    static const setting::DeclaredNames names = [] {
        setting::DeclaredNames all;
        settings_declared().name_within("", all);
        return all;
    }();
    return names;
}

const setting::Documentation& settings_documentation() {
    static const setting::Documentation documentation = [] {
        setting::Documentation all;
        settings_declared().document({}, "", Settings{}, {}, all);
        return all;
    }();
    return documentation;
}

}  // namespace vorivaver
