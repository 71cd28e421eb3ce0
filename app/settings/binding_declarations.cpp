#include "settings/binding_declarations.hpp"

#include "settings/setting_kinds.hpp"
#include "settings/settings_declared.hpp"
#include "ombrixapi/records.hpp"

#include <boost/json/parse.hpp>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace vorivaver {

using setting::Docs;
using setting::Key;
using setting::Table;

namespace {

using B = BindingSettings;

// The ends of a move's distances and turn: far beyond any stage, still finite on the wire.
constexpr double MOST_MOVED = 1'000'000.0;
constexpr double LEAST_SCALE = 0.001;
constexpr double MOST_SCALE = 1000.0;

const setting::Text ID{256};
const setting::Text NAME{1024};

template <typename T>
setting::ReaderOf<std::optional<T>> said(setting::ReaderOf<T> inner) {
    return std::make_shared<const setting::Said<T>>(std::move(inner));
}

template <setting::Kind K>
setting::ReaderOf<typename K::Value> scalar(K kind) {
    return std::make_shared<const setting::Scalar<K>>(std::move(kind));
}

std::function<bool(const B&)> action_is(std::initializer_list<BindingAction> actions) {
    return [taken = std::vector<BindingAction>(actions)](const B& binding) {
        return binding.action && std::find(taken.begin(), taken.end(), *binding.action) != taken.end();
    };
}

std::string alone(std::string_view action) { return "is a key of action = \"" + std::string(action) + "\" alone"; }

std::shared_ptr<const Table<B>> binding_table() {
    const setting::Choice<BindingWhen> when{{{"press", BindingWhen::press},
                                             {"hold", BindingWhen::hold},
                                             {"toggle", BindingWhen::toggle},
                                             {"long", BindingWhen::long_press}}};
    const setting::Choice<BindingAction> action{{{"expression", BindingAction::expression},
                                                 {"stop_expressions", BindingAction::stop_expressions},
                                                 {"motion", BindingAction::motion},
                                                 {"stop_motion", BindingAction::stop_motion},
                                                 {"item", BindingAction::item},
                                                 {"color", BindingAction::color},
                                                 {"move", BindingAction::move},
                                                 {"reset_pose", BindingAction::reset_pose},
                                                 {"model", BindingAction::model},
                                                 {"profile", BindingAction::profile}}};
    const setting::Choice<BindingModels> models{{{"all", BindingModels::all}, {"current", BindingModels::current}}};
    const auto moved = said(scalar(setting::Number{-MOST_MOVED, MOST_MOVED}));
    const auto move = action_is({BindingAction::move});
    const auto color = action_is({BindingAction::color});
    return std::make_shared<const Table<B>>(std::vector<Key<B>>{
        Key<B>{"input", &B::input, ID,
               Docs{{"A parameter the plugin sends that is 0 or 1: a button (raw \"Button 3\", a profile name",
                     "\"RButtonTop\", a standard \"PadA\") or a derived parameter with `above`."},
                    "the parameter whose press acts: one the plugin sends that is 0 or 1, a button (`\"Button 3\"`, "
                    "`\"RButtonTop\"`, `\"PadA\"`) or a derived parameter with `above`; required"}}
            .required(),
        {"with", &B::with, ID,
         Docs{{"Optional: another such parameter that must be held too (a chord: a shift layer)."},
              "another such parameter that must be held at the press: a chord, which then takes that press from the "
              "bindings of the same `input` without `with` and from its face-button motions"}},
        {"when", &B::when, when,
         Docs{{"\"press\": once at the press; \"hold\": on at the press, off at the release;",
               "\"toggle\": on at one press, off at the next; \"long\": once, when held long_press."},
              "`\"press\"`, `\"hold\"`, `\"toggle\"` or `\"long\"`: when the binding acts (see below)"}},
        Key<B>{"action", &B::action, said(scalar(action)),
               Docs{{"\"expression\", \"stop_expressions\", \"motion\", \"stop_motion\", \"item\", \"color\", \"move\",",
                     "\"reset_pose\", \"model\" or \"profile\"."},
                    "what the binding does (see below); required"}}
            .required(),
        Key<B>{"expression", &B::expression, NAME,
               Docs{{"The expression, by its \"Name\" or \"ExpressionPath\" as the host lists it."},
                    "for `expression`: the expression, by its \"Name\" or \"ExpressionPath\" as the host lists it"}}
            .only_when(action_is({BindingAction::expression}), alone("expression")),
        Key<B>{"motion", &B::motion, NAME,
               Docs{{"The motion, by its \"Name\" or \"MotionPath\" as the host lists it."},
                    "for `motion`: the motion, by its \"Name\" or \"MotionPath\" as the host lists it"}}
            .only_when(action_is({BindingAction::motion}), alone("motion")),
        Key<B>{"item", &B::item, NAME,
               Docs{{"An item path as the host's registered items name it (or its \"Name\"): a press shows",
                     "it in the current scene, the next one hides it."},
                    "for `item`: an item path as the host's registered items name it, or its \"Name\""}}
            .only_when(action_is({BindingAction::item}), alone("item")),
        Key<B>{"model", &B::model, NAME,
               Docs{{"A model path as the host's registered models name it (or its \"Name\"), shown in the",
                     "current model's place."},
                    "for `model`: a model path as the host's registered models name it, or its \"Name\""}}
            .only_when(action_is({BindingAction::model}), alone("model")),
        Key<B>{"profile", &B::profile, NAME,
               Docs{{"A profile's name, or \"next\": the profile after the one in force (after the last, the",
                     "base settings), in force by hand until the current model changes."},
                    "for `profile`: the profile put in force by hand until the host's current model changes, by its "
                    "name, or `\"next\"`: the one after the profile in force, in the file's order, after the last the "
                    "base settings, then the first again"}}
            .only_when(action_is({BindingAction::profile}), alone("profile")),
        Key<B>{"models", &B::models, models,
               Docs{{"\"all\": every model shown (as the face buttons' motions); \"current\": the model selected last."},
                    "`\"all\"`: every model shown (for motions, the \"Quelfa\" items too); `\"current\"`: the model "
                    "the host selected last, asked at each press"}}
            .only_when([untargeted = action_is({BindingAction::item, BindingAction::model, BindingAction::profile})](
                           const B& binding) { return !untargeted(binding); },
                       "is no key of action = \"item\", \"model\" or \"profile\""),
        {"cooldown", &B::cooldown, setting::Number{0.0, MAX_COOLDOWN},
         Docs{{"0 to 10 seconds: the binding acts at most once in this time."},
              "0 to 10 seconds: the binding acts at most once in this time"}},
        Key<B>{"seconds", &B::seconds, said(scalar(setting::Number{0.0, MAX_EXPRESSION_SECONDS})),
               Docs{{"An expression on \"press\" or \"long\": stopped after this many seconds (0 to 600)."},
                    "for `expression` on `press` or `long`: 0 to 600 seconds, after which it is stopped (none: it "
                    "stays on); for `move`: its \"Delay\", 0 to 10 seconds"}}
            .only_when(action_is({BindingAction::expression, BindingAction::move}),
                       "is a key of action = \"expression\" or \"move\" alone"),
        Key<B>{"multiply", &B::multiply, setting::AnyValue{},
               Docs{{"The colours, sent as the JSON the host takes; the off sends both as null."},
                    "for `color`: the \"MultiplyColor\" sent, any TOML value as JSON (a table as an object)"}}
            .only_when(color, alone("color")),
        Key<B>{"screen", &B::screen, setting::AnyValue{}, Docs{{}, "for `color`: the \"ScreenColor\" sent, as `multiply`"}}
            .only_when(color, alone("color")),
        Key<B>{"x", &B::x, moved,
               Docs{{"From where the model is: x and y move it, scale multiplies its size, rotation turns it",
                     "(degrees), seconds is how long that takes; the off moves it back."},
                    "for `move`: how far it moves the model across (\"PositionX\", from where it is)"}}
            .only_when(move, alone("move")),
        Key<B>{"y", &B::y, moved, Docs{{}, "for `move`: how far up or down (\"PositionY\", from where it is)"}}
            .only_when(move, alone("move")),
        Key<B>{"scale", &B::scale, said(scalar(setting::Number{LEAST_SCALE, MOST_SCALE})),
               Docs{{}, "for `move`: 0.001 to 1000, the factor its size is multiplied by (\"Scale\"); the off divides "
                        "by it"}}
            .only_when(move, alone("move")),
        Key<B>{"rotation", &B::rotation, moved,
               Docs{{}, "for `move`: how far it turns the model, in degrees (\"Rotation\", from where it is)"}}
            .only_when(move, alone("move")),
        Key<B>{"interpolation", &B::interpolation, said(scalar(setting::Text{ombrixapi::InterpolationType::MAX_BYTES})),
               Docs{{"The host's name of how the move eases (its \"InterpolationType\")."},
                    "for `move`: the \"InterpolationType\" sent, the host's name of one"}}
            .only_when(move, alone("move")),
    });
}

// One example for the template: a binding and the keys it shows.
struct Example {
    B binding;
    std::set<std::string_view> keys;
};

std::vector<Example> examples() {
    const auto with = [](B binding, auto change) {
        change(binding);
        return binding;
    };
    const B base{.input = "PadA"};
    return {
        {with(base, [](B& b) {
             b.with = "PadLeftShoulder";
             b.when = BindingWhen::hold;
             b.action = BindingAction::expression;
             b.expression = "Smile";
         }),
         {"input", "with", "when", "action", "expression", "models", "cooldown"}},
        {with(base, [](B& b) {
             b.input = "PadB";
             b.action = BindingAction::expression;
             b.expression = "Surprise";
             b.seconds = 2.0;
         }),
         {"input", "when", "action", "expression", "seconds"}},
        {with(base, [](B& b) {
             b.input = "PadBack";
             b.action = BindingAction::stop_expressions;
         }),
         {"input", "action"}},
        {with(base, [](B& b) {
             b.input = "PadX";
             b.when = BindingWhen::toggle;
             b.action = BindingAction::motion;
             b.motion = "Idle";
         }),
         {"input", "when", "action", "motion"}},
        {with(base, [](B& b) {
             b.input = "PadX";
             b.with = "PadRightShoulder";
             b.action = BindingAction::stop_motion;
         }),
         {"input", "with", "action"}},
        {with(base, [](B& b) {
             b.input = "PadDpadUp";
             b.action = BindingAction::item;
             b.item = "items/star.png";
         }),
         {"input", "action", "item"}},
        {with(base, [](B& b) {
             b.input = "PadDpadLeft";
             b.when = BindingWhen::hold;
             b.action = BindingAction::color;
             b.models = BindingModels::current;
             b.multiply = boost::json::parse(R"({"r": 255, "g": 160, "b": 160, "a": 255})");
         }),
         {"input", "when", "action", "models", "multiply"}},
        {with(base, [](B& b) {
             b.input = "PadDpadRight";
             b.when = BindingWhen::hold;
             b.action = BindingAction::move;
             b.seconds = 0.5;
             b.x = 0.1;
             b.y = 0.0;
             b.scale = 1.2;
             b.rotation = 10.0;
             b.interpolation = "Linear";
         }),
         {"input", "when", "action", "seconds", "x", "y", "scale", "rotation", "interpolation"}},
        {with(base, [](B& b) {
             b.input = "PadDpadDown";
             b.when = BindingWhen::long_press;
             b.action = BindingAction::reset_pose;
         }),
         {"input", "when", "action"}},
        {with(base, [](B& b) {
             b.input = "PadGuide";
             b.when = BindingWhen::long_press;
             b.action = BindingAction::model;
             b.model = "models/brio/brio.model";
         }),
         {"input", "when", "action", "model"}},
        {with(base, [](B& b) {
             b.input = "PadStart";
             b.action = BindingAction::profile;
             b.profile = "next";
         }),
         {"input", "action", "profile"}},
    };
}

// The keys whose reference row has no default: required, or nothing when not given.
const std::set<std::string_view> WITHOUT_DEFAULT{"input",    "with",   "action", "expression", "motion",
                                                 "item",     "model",  "profile", "seconds", "multiply", "screen",
                                                 "x",        "y",      "scale",  "rotation",   "interpolation"};

// [[binding]]: each table read on its own, never from the one before at its place (an
// edited file may have moved them), and kept, refused, whatever of it is wrong.
class BindingList final : public setting::Reader<std::vector<B>> {
public:
    BindingList() : element_(binding_table()), examples_(examples()) {}

    bool read(const FileValue& value, const std::vector<B>* earlier, std::vector<B>& into, const std::string& path,
              setting::Reading& reading) const override {
        if (!fits(value))
            return setting::refuse_whole(value, earlier, into, path, reading,
                                         "must be tables ([[" + path + "]]), not " + setting::described(value));
        std::vector<B> read;
        const std::size_t count = std::min(value.items.size(), MAX_BINDINGS);
        for (std::size_t i = 0; i < count; ++i) read.push_back(read_one(value.items[i], path, i + 1, reading));
        if (value.items.size() > count) {
            reading.refuse(value.items[count], path,
                           "holds " + std::to_string(value.items.size()) + " tables, more than " +
                               std::to_string(MAX_BINDINGS) + ": those after the first " +
                               std::to_string(MAX_BINDINGS) + " are left out",
                           "");
        }
        into = std::move(read);
        return true;
    }
    bool fits(const FileValue& value) const override {
        return value.kind == FileValue::Kind::list &&
               std::all_of(value.items.begin(), value.items.end(),
                           [](const FileValue& item) { return item.kind == FileValue::Kind::table; });
    }
    std::string kept(const std::vector<B>&) const override { return "as before"; }
    void document(const setting::DocumentedAt& at, std::string_view name, const std::vector<B>&,
                  const setting::Docs& docs, setting::Documentation& out) const override {
        const setting::DocumentedAt element{at.in_template, at.in_reference, true, true};
        // The reference: every key once.
        setting::Documentation all;
        element_->document(element, name, B{}, docs, all);
        for (auto& row : all.rows) {
            const std::string_view key = std::string_view(row.setting).substr(row.setting.rfind('.') + 1);
            if (WITHOUT_DEFAULT.contains(key)) row.initial.reset();
            out.rows.push_back(std::move(row));
        }
        // The template: each example with the keys it shows, each key's comment once.
        std::set<std::string> explained;
        for (std::size_t e = 0; e < examples_.size(); ++e) {
            setting::Documentation one;
            element_->document(element, name, examples_[e].binding, e == 0 ? docs : setting::Docs{}, one);
            setting::Documentation::Table table = std::move(one.tables.front());
            std::vector<setting::Documentation::Line> lines;
            std::vector<setting::Documentation::Line> comment;
            for (auto& line : table.lines) {
                if (!line.setting) {
                    comment.push_back(std::move(line));
                    continue;
                }
                const std::string key = line.text.substr(0, line.text.find(" = "));
                if (examples_[e].keys.contains(key)) {
                    if (explained.insert(key).second) lines.insert(lines.end(), comment.begin(), comment.end());
                    lines.push_back(std::move(line));
                }
                comment.clear();
            }
            table.lines = std::move(lines);
            out.tables.push_back(std::move(table));
        }
    }
    void name_within(const std::string& path, setting::DeclaredNames& names) const override {
        element_->name_within(path, names);
    }

private:
    // Binding `number` (from 1): what it gives, marked refused with the first of its mistakes.
    B read_one(const FileValue& value, const std::string& path, std::size_t number, setting::Reading& reading) const {
        const std::string at = path + "[" + std::to_string(number) + "]";
        setting::Reading own(declared_names());
        B binding;
        element_->read(value, nullptr, binding, at, own);
        std::size_t unlisted = 0;
        for (RefusedSetting& refused : own.finish(std::numeric_limits<std::size_t>::max(), unlisted)) {
            if (binding.refused.empty()) {
                const std::string key = refused.setting.size() > at.size() ? refused.setting.substr(at.size() + 1) + " " : "";
                binding.refused = key + refused.reason;
            }
            FileValue where;
            where.line = refused.line;
            reading.refuse(where, std::move(refused.setting),
                           std::move(refused.reason) + "; binding " + std::to_string(number) + " does not act", "");
        }
        return binding;
    }

    std::shared_ptr<const Table<B>> element_;
    std::vector<Example> examples_;
};

}  // namespace

setting::ReaderOf<BindingOptions> binding_options_declared() {
    return std::make_shared<const Table<BindingOptions>>(std::vector<Key<BindingOptions>>{
        {"face_button_motions", &BindingOptions::face_button_motions, setting::Flag{},
         Docs{{"Whether a press of a right-hand face button (\"RButtonTop\", \"RButtonRight\", \"RButtonBottom\",",
               "\"RButtonLeft\") starts every motion named like it, as without settings."},
              "whether a press of a right-hand face button starts every motion of the models and \"Quelfa\" items "
              "shown that is named like it"}},
        {"long_press", &BindingOptions::long_press, setting::Number{MIN_LONG_PRESS, MAX_LONG_PRESS},
         Docs{{"0.15 to 3 seconds: how long a press must be held to count as a long press."},
              "0.15 to 3 seconds: how long a press must be held to count as a long press"}},
    });
}

setting::ReaderOf<std::vector<BindingSettings>> bindings_declared() { return std::make_shared<const BindingList>(); }

}  // namespace vorivaver
