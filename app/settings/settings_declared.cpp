/*
 * Builds the tree of declarations that ties the keys of the settings file to struct members, with
 * the values each takes and the texts that describe it. The functions for single tables return
 * readers; settings_declared joins them under the root and hands some of the same readers to
 * profile(), so that a profile's copy of a table follows the base file's rules. The tree is made
 * on the first call and does not change afterwards. declared_names and settings_documentation each
 * walk it once and keep what they gathered.
 */
#include "settings/settings_declared.hpp"

#include "settings/binding_declarations.hpp"
#include "settings/setting_kinds.hpp"
#include "gamepad/parameter_ids.hpp"
#include "ombrixapi/json_text.hpp"

namespace vorivaver {

using setting::Docs;
using setting::Key;
using setting::Table;

namespace {

// One range for `sticks`, `axes` and the zones of single parameters, so that the three cannot
// drift apart. Both ends are included: 0 and 0.9 are taken, 0.95 is refused.
const setting::Number ZONE{0.0, MAX_DEAD_ZONE};
// The cap shortens a list and does not refuse it: of 70 names in `prefer`, the first 64 are kept.
const setting::TextList CONTROLLERS{"names or GUIDs", MAX_CONTROLLER_NAMES};
const setting::TextList MODELS{"model ids, names or paths", MAX_MODEL_NAMES};

auto controller() {
    // Both keys use the same kind, so either may be given a single text without a list: ignore =
    // "Pad" is read as a list of one name.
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
    // The keys of this table are ids the user writes, so the value check is not enough: a misspelt
    // axis with a valid number would pass it. key_taken decides on the id, and key_refused words
    // the refusal.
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
    // Said fits a reader of plain Language to an optional member. The member stays empty until the
    // file names a language, which keeps "not said" apart from a chosen "ja"; with a bare Choice
    // the two would look the same. DEFAULT_LANGUAGE is the value that stands in for the empty
    // case.
    const auto language = std::make_shared<const setting::Said<Language>>(
        std::make_shared<const setting::Scalar<setting::Choice<Language>>>(
            setting::Choice<Language>{{{"ja", Language::ja}, {"en", Language::en}}}),
        DEFAULT_LANGUAGE);
    // redraws_per_second needs ZeroOrNumber because 0 has a meaning but lies outside 5 to 120. So
    // 0 and 15 are taken, while 3 and 200 are refused. The inner braces fill the Number inside it.
    return std::make_shared<const Table<WindowSettings>>(std::vector<Key<WindowSettings>>{
        {"language", &WindowSettings::language, language,
         Docs{{"The language of the window's texts: \"ja\" (Japanese) or \"en\" (English)."},
              "`\"ja\"`: the window's Japanese texts; `\"en\"`: the same screens in English"}},
        {"redraws_per_second", &WindowSettings::redraws_per_second,
         setting::ZeroOrNumber{{MIN_REDRAWS_PER_SECOND, MAX_REDRAWS_PER_SECOND}},
         Docs{{"0, or 5 to 120: how often a second the readings are drawn at most; 0 draws them in every",
               "frame that changes one. Every change is still sent at once, and the last readings are",
               "always drawn within one interval. 15 takes about a fifth off a moving frame's run time."},
              "0, or 5 to 120: the most drawings of the readings a second, the last readings always drawn within one "
              "interval; every change is still sent in the frame that sees it. 0: every frame that changes a "
              "reading draws it. 15 takes about a fifth off the run time of a frame with the sticks moving"}},
    });
}

auto parameters() {
    // Flag holds no data, so one object serves the four keys. It takes nothing but a TOML boolean:
    // standard = 1 is an integer and is refused.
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

// [a, b]: two finite numbers with a < b, each within MAX_RANGE_END of 0; none until given.
struct SentRange {
    using Value = std::optional<ValueRange>;

    // A list of one number or of three is refused whole. Integers and reals may be mixed: [0,
    // 30.5] gives the ends 0.0 and 30.5.
    setting::Taken<Value> take(const FileValue& value) const {
        if (value.kind != FileValue::Kind::list || value.items.size() != 2) return {};
        double ends[2] = {};
        for (std::size_t i = 0; i < 2; ++i) {
            const FileValue& item = value.items[i];
            if (item.kind == FileValue::Kind::integer)
                ends[i] = static_cast<double>(item.integer);
            else if (item.kind == FileValue::Kind::real)
                ends[i] = item.real;
            else
                return {};
        }
        // The ends are judged as a pair, once both are doubles, since neither alone can show
        // whether they are in order. Ends in the wrong order are refused and not swapped.
        const ValueRange range{ends[0], ends[1]};
        if (!is_sendable_range(range)) return {};
        // Value is itself optional, so it is built by name here: a taken range holds its two ends,
        // while the empty braces above mean a refusal.
        return {Value(range), {}};
    }
    // The limits are written out in the text, so it has to be changed by hand together with the
    // limits that is_sendable_range applies.
    std::string needed() const { return "two numbers [a, b] with a < b, each from -1000000 to 1000000"; }
    std::string shown(const Value& range) const {
        if (!range) return "none";
        return "[" + ombrixapi::format_real(range->min) + ", " + ombrixapi::format_real(range->max) + "]";
    }
    std::string toml(const Value& range) const {
        if (!range) return "";  // none: no TOML
        // A default Number is enough, as toml() does not look at min and max. The range 0 to 30 is
        // written as "[0.0, 30.0]".
        const setting::Number number;
        return "[" + number.toml(range->min) + ", " + number.toml(range->max) + "]";
    }
};

// One parameter id or two, in quotes; one alone may stand without a list.
struct SourceIds {
    using Value = std::vector<std::string>;

    setting::Taken<Value> take(const FileValue& value) const {
        const setting::Taken<Value> texts = LIST.take(value);
        // LIST cuts a longer list down to two, so the size of its result cannot reveal a third id.
        // The file's own list is counted instead, and three ids are refused where LIST would have
        // kept the first two. An empty list gets through LIST as well and is stopped here.
        if (!texts.value || texts.value->empty() || (value.kind == FileValue::Kind::list && value.items.size() > 2))
            return {};
        return texts;
    }
    std::string needed() const { return "one parameter id or two in quotes"; }
    std::string shown(const Value& ids) const { return LIST.shown(ids); }
    // No ids give no TOML, because take() would refuse "[]" when it is read back.
    std::string toml(const Value& ids) const { return ids.empty() ? "" : LIST.toml(ids); }

    // The cap here and the count of two tested in take() belong together; raising one alone would
    // either refuse or cut lists that needed() says are fine.
    static constexpr setting::TextList LIST{"parameter ids", 2};
};

auto shape() {
    // One table of fixed keys serves all the ids under [shape]. `range` has a kind of its own
    // since its two ends must be checked against each other; the plain numbers also take integers,
    // so ramp = 2 is read as 2.0.
    const auto entry = std::make_shared<const Table<Shape>>(std::vector<Key<Shape>>{
        {"invert", &Shape::invert, setting::Flag{},
         Docs{{"Mirror the value within its range."},
              "mirrors the value within its range: a stick's -0.5 is sent as 0.5, a trigger's 0.2 as 0.8. The id "
              "is any the plugin sends: a raw id (`\"Axis 0\"`), a profile name (`\"LStickX\"`), a set's "
              "(`\"PadLeftTrigger\"`) or a derived one"}},
        {"curve", &Shape::curve, setting::Number{MIN_CURVE, MAX_CURVE},
         Docs{{"0.2 to 5: the response curve's exponent; 1 is linear, 2 gives finer control near the rest."},
              "0.2 to 5: the exponent of the response curve on the distance from the rest; with 2, half the "
              "travel sends a quarter of it"}},
        {"full_at", &Shape::full_at, setting::Number{MIN_FULL_AT, 1.0},
         Docs{{"0.1 to 1: the travel (after the dead zone) that already counts as full travel."},
              "0.1 to 1: the share of the travel, after the dead zone, that already sends the end of the range; "
              "with 0.9 a worn stick that stops short still reaches it"}},
        {"range", &Shape::range, SentRange{},
         Docs{{"The values sent for the two ends of the travel; also the definition's Min and Max."},
              "`[a, b]`, a < b, each from -1000000 to 1000000: the values sent for the two ends of the travel "
              "(`[0.0, 30.0]` sends a stick's centre as 15), which also become the definition's Min and Max, its "
              "Base what the rest becomes; without it, the parameter's own range",
              "[-1.0, 1.0]"}},
        {"ramp", &Shape::ramp, setting::Number{0.0, MAX_RAMP_SECONDS},
         Docs{{"0 to 10 seconds: how long the sent value takes to cross the whole range (0: at once)."},
              "0 to 10 seconds: how long the sent value takes to cross the whole range, moving a step each frame "
              "towards the shaped value (a button eases in and out); 0 sends each value at once"}},
    });
    // Unlike the dead zone's table, this one sets no key_taken, so no test of the ids is asked for
    // here. `most` limits how many ids may have a shape, not the keys within one.
    return std::make_shared<const setting::FreeKeys<Shape>>(
        entry, setting::FreeKeys<Shape>::Options{.example = "\"LStickX\"", .most = MAX_SHAPES});
}

auto derived() {
    // Choice searches these pairs both to read and to write. A value of Combine added without a
    // pair could not be chosen in the file, and shown() would give an empty text for it.
    const setting::Choice<Combine> combine{
        {{"difference", Combine::difference}, {"sum", Combine::sum}, {"max", Combine::max}}};
    // Key<Derivation> is spelled out where required() or only_when() follows, since a bare brace
    // list has no type to call them on. Each condition looks at a member whose key stands earlier
    // in this list: `combine` at `from`, `hysteresis` at `above`. `above` is an OptionalNumber
    // because 0 is a usable threshold and so cannot stand for "none".
    const auto entry = std::make_shared<const Table<Derivation>>(std::vector<Key<Derivation>>{
        Key<Derivation>{"from", &Derivation::from, SourceIds{},
                        Docs{{"One parameter id, or two."},
                             "one parameter id or two, read before their own shapes; the derived parameter is defined "
                             "after the sets' parameters, in the group \"vORivaver\", its range following from "
                             "theirs",
                             "[\"PadRightTrigger\", \"PadLeftTrigger\"]"}}
            .required(),
        Key<Derivation>{"combine", &Derivation::combine, combine,
                        Docs{{"With two ids: \"difference\" (first minus second), \"sum\" or \"max\"."},
                             "with two ids: `\"difference\"` (the first minus the second), `\"sum\"` or `\"max\"`; "
                             "two 0-to-1 triggers give -1 to 1, 0 to 2 and 0 to 1"}}
            .only_when([](const Derivation& read) { return read.from.size() == 2; }, "applies only with two ids in from"),
        {"above", &Derivation::above, setting::OptionalNumber{{-MAX_RANGE_END, MAX_RANGE_END}},
         Docs{{"Optional: 1 while the value is above this, else 0 (a trigger as a button)."},
              "optional: the parameter is 1 while the value is above this, else 0 (a trigger half pulled as a button)",
              "0.5"}},
        Key<Derivation>{"hysteresis", &Derivation::hysteresis, setting::Number{0.0, MAX_HYSTERESIS},
                        Docs{{"With above: switches on at above + hysteresis and off below above − hysteresis (0 to "
                              "0.5)."},
                             "0 to 0.5, with above: on once the value reaches above + hysteresis, off once it falls "
                             "below above - hysteresis, so that it does not flicker at the threshold",
                             "0.05"}}
            .only_when([](const Derivation& read) { return read.above.has_value(); }, "applies only with above"),
    });
    // The keys are ids of the user's own making, so they are not tested against known ones here
    // either. The cap is lower than that of the shapes: 64 against 256.
    return std::make_shared<const setting::FreeKeys<Derivation>>(
        entry, setting::FreeKeys<Derivation>::Options{.example = "\"Lean\"", .most = MAX_DERIVED});
}

// A profile's copy of a base table: read by the base table's own declarations, documented
// by the base table's rows.
template <typename T>
setting::ReaderOf<T> copy_of(setting::ReaderOf<T> base_table, std::string_view key = {}) {
    // The base table's own reader is wrapped, not a second one built, so a key or range changed
    // there changes in the profiles too. `key` is left empty for tables with fixed keys or a list;
    // the shapes and derived parameters pass "ID" in quotes for the id that stands below them.
    return std::make_shared<const setting::OneRow<T>>(std::move(base_table), key);
}

// A copy that stays empty while the profile does not give it.
template <typename T>
setting::ReaderOf<std::optional<T>> said_copy_of(setting::ReaderOf<T> base_table) {
    // For the members of ProfileSettings that are optional. With copy_of alone, a table the
    // profile leaves out could not be told from one given with default values, which is meant to
    // replace the base file's.
    return std::make_shared<const setting::Said<T>>(copy_of(std::move(base_table)));
}

// What stays the base file's alone, whatever the profile in force.
Key<ProfileSettings> base_alone(std::string_view table) {
    // The key is declared only to be refused with a reason that fits it. For "window" the reason
    // ends in "the base file's [window] applies in every profile".
    return Key<ProfileSettings>::refused(
        table, "a profile cannot hold: the base file's [" + std::string(table) + "] applies in every profile");
}

// The base tables a profile may hold its own copies of, as the base file reads them.
struct BaseTables {
    // The members have the general ReaderOf types, not those of the concrete readers, so that
    // copy_of and said_copy_of can work out T from them.
    setting::ReaderOf<DeadZones> dead_zone;
    setting::ReaderOf<ParameterSets> parameters;
    setting::ReaderOf<Shapes> shapes;
    setting::ReaderOf<Derivations> derivations;
    setting::ReaderOf<std::vector<BindingSettings>> bindings;
};

auto profile(const BaseTables& base) {
    // `shape` and `derived` use copy_of without Said: their maps are merged with the base file's
    // id by id, so an empty map already means that nothing was given. The other tables replace the
    // base file's whole and need the optional. There is no `profile` key in the list, so profiles
    // do not nest.
    const auto entry = std::make_shared<const Table<ProfileSettings>>(std::vector<Key<ProfileSettings>>{
        Key<ProfileSettings>(
            "models", &ProfileSettings::models, MODELS,
            Docs{{"This profile is in force while the current model's \"ModelId\", \"Name\" or \"ModelPath\", as",
                  "the host lists it, equals one of these."},
                 "at most 64 of the current model's `\"ModelId\"`, `\"Name\"` or `\"ModelPath\"`, exactly as the host "
                 "lists them: the first profile in the file that names the current model is in force, else the base "
                 "settings; a profile without `models` is left out. While any profile exists, the host is asked for "
                 "its current model once a second: one small request",
                 "[\"Aster\"]"})
            .required(),
        {"dead_zone", &ProfileSettings::dead_zone, said_copy_of(base.dead_zone),
         Docs{{"Inside a profile, any of [profile.NAME.dead_zone], [profile.NAME.parameters],",
               "[profile.NAME.shape.\"ID\"], [profile.NAME.derived.\"ID\"] and [[profile.NAME.binding]]:",
               "each table given replaces the base file's table of that name while the profile is in force."},
              "the profile's own `dead_zone` (its `parameters` included), read as the base file's, in place of it "
              "while the profile is in force"}},
        {"parameters", &ProfileSettings::parameters, said_copy_of(base.parameters),
         Docs{{}, "the profile's own `parameters`, in place of the base file's sets while the profile is in force"}},
        {"shape", &ProfileSettings::shape, copy_of(base.shapes, "\"ID\""),
         Docs{{}, "a shape of the profile's own, read as the base file's `shape.\"ID\"`, in place of the base file's "
                  "shape of that id while the profile is in force; the base file's other shapes stay"}},
        {"derived", &ProfileSettings::derived, copy_of(base.derivations, "\"ID\""),
         Docs{{}, "a derived parameter of the profile's own, read as the base file's `derived.\"ID\"`, in place of "
                  "the base file's of that id while the profile is in force; the base file's others stay"}},
        {"binding", &ProfileSettings::binding, said_copy_of(base.bindings),
         Docs{{}, "the profile's own `[[binding]]` tables, read as the base file's, in place of all of them while the "
                  "profile is in force; a binding that acts, as at a settings change, is released when it is no "
                  "longer in force"}},
        base_alone("controller"),
        base_alone("window"),
        base_alone("bindings"),
    });
    using Named = setting::FreeKeys<ProfileSettings, Profiles>;
    // The second template argument stores the entries in Profiles, which keeps the order of the
    // file. That order counts, as the first profile that names the current model is the one in
    // force; a map sorted by name would choose differently. No `most` is set here, unlike for
    // shapes and derived parameters.
    return std::make_shared<const Named>(entry, Named::Options{.placeholder = "NAME", .example = "Aster"});
}

}  // namespace

const Table<Settings>& settings_declared() {
    // A static inside the function is made on the first call, once even if several threads call
    // together, and callers may keep the reference.
    static const Table<Settings> table([] {
        // These five are locals because each is used twice, for the base file's key and in
        // profile(). controller() and window() are called in place below, as a profile refuses
        // those tables.
        const auto zones = dead_zone();
        const auto sets = parameters();
        const auto shapes = shape();
        const auto derivations = derived();
        const auto bindings = bindings_declared();
        // The braces passed to profile() fill BaseTables by position, so they have to follow the
        // order of its members.
        return std::vector<Key<Settings>>{
            {"controller", &Settings::controller, controller()},
            {"dead_zone", &Settings::dead_zone, zones},
            {"window", &Settings::window, window()},
            {"parameters", &Settings::parameters, sets,
             Docs{{"Sets of parameters beyond the controller's raw inputs, each off until set to true."}, {}}},
            {"shape", &Settings::shape, shapes},
            {"derived", &Settings::derived, derivations},
            {"bindings", &Settings::bindings, binding_options_declared(),
             Docs{{"Buttons that drive the model: the [[binding]] tables below, one per binding."}, {}}},
            {"binding", &Settings::binding, bindings,
             Docs{{"An example of each action; remove the \"# \" before the lines of one to use it."}, {}}},
            {"profile", &Settings::profile, profile({zones, sets, shapes, derivations, bindings})},
        };
    }());
    return table;
}

const setting::DeclaredNames& declared_names() {
    // Gathered from the finished tree on first use. settings_declared() does not call back into
    // this function, so making one static while making the other cannot end in a circle.
    static const setting::DeclaredNames names = [] {
        setting::DeclaredNames all;
        // The root table has no key of its own, hence the empty text for its place.
        settings_declared().name_within("", all);
        return all;
    }();
    return names;
}

const setting::Documentation& settings_documentation() {
    static const setting::Documentation documentation = [] {
        setting::Documentation all;
        // The walk is given a default Settings, so the values it has to hand are those in force
        // without a settings file, for example 0 for redraws_per_second. A default changed in the
        // structs needs no second change here.
        settings_declared().document({}, "", Settings{}, {}, all);
        return all;
    }();
    return documentation;
}

}  // namespace vorivaver
