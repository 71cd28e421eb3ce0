#pragma once
// When bindings act: from each frame's changed values and the frame's time, which bindings
// turn on or off. Pure logic, driven by frames and their time stamps.
//
// The rules, per binding:
//   - press:  on in the frame its input turns 1 (with `with` held, when given);
//   - hold:   on at the press, off at the release;
//   - toggle: on at one press, off at the next;
//   - long:   on once, when the press has lasted `long_press`.
// A binding with `lasts` is turned off that long after it turned on (a press's timed
// expression); one that `toggles` is turned off by every other press (an item shown and
// hidden). A binding acts at most once per `cooldown` (what the press turns on or toggles;
// a release always turns off what its press turned on) and at most once per frame.
//
// A press of an input is taken by one group of its bindings: the chord bindings whose
// `with` is held at the press, or, when there are none, the bindings without `with` and the
// input's face-button motions. When that group has a `long` binding, its `press` bindings
// and face-button motions act at the release of a press shorter than `long_press` (a longer
// one acts as long, also when its threshold passed between two frames).

#include "bindings/binding_settings.hpp"
#include "ombrixapi/records.hpp"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorivaver {

/// What the engine needs of one binding. A trigger with an empty `input` never acts (a
/// binding that is idle).
struct Trigger {
    std::string input;
    std::string with;  ///< empty: no chord
    BindingWhen when = BindingWhen::press;
    double cooldown = 0.0;  ///< seconds
    double lasts = 0.0;     ///< seconds; 0: not turned off by time
    bool toggles = false;   ///< a press or long binding that every other act turns off

    friend bool operator==(const Trigger&, const Trigger&) = default;
};

/// One binding turning on or off.
struct TriggerAct {
    std::size_t binding = 0;  ///< its index among the triggers
    bool on = true;

    friend bool operator==(const TriggerAct&, const TriggerAct&) = default;
};

/// What one frame sets off.
struct FrameActs {
    std::vector<TriggerAct> acts;     ///< in the order they were decided
    std::vector<std::size_t> face_buttons;  ///< indices into the face-button names, in press order

    bool empty() const { return acts.empty() && face_buttons.empty(); }
};

class BindingEngine {
public:
    /// Takes `triggers` in place of the current ones. `carried[i]`, when given, is the
    /// index of the current trigger whose state trigger i takes over (the same binding,
    /// kept across a settings change); the others start off. An input held now stays held,
    /// but a press under way loses what it would still do at its release or when long.
    void plan(std::vector<Trigger> triggers, const std::vector<std::optional<std::size_t>>& carried = {});

    /// The face-button names whose presses start motions (empty: none), and the long press.
    void set_face_buttons(std::vector<std::string> names);
    void set_long_press(double seconds) { long_press_ = seconds; }

    /// One frame: `changes` (this frame's change list; ids of no trigger are passed over)
    /// and `faces` (the face buttons whose reading changed, as read: their records in
    /// `changes` may carry a shape's values) at `now` seconds (a steady clock). The result
    /// lasts until the next call.
    const FrameActs& frame(const std::vector<ombrixapi::LiveParameterValue>& changes,
                           const std::vector<ombrixapi::LiveParameterValue>& faces, double now);

    /// Whether a frame at `now` seconds with no change would act: a long press's threshold or
    /// a binding's `lasts` has come. Until then such frames may be left out.
    bool due(double now) const { return now >= next_due_; }

    /// Whether binding `index` holds something on in the host (and will turn it off).
    bool on(std::size_t index) const { return states_[index].on; }
    /// The host did not take what binding `index` turned on: it is off again.
    void set_off(std::size_t index);

    /// Every binding off without acting (a new client has been told nothing); the inputs
    /// stay as they are.
    void all_off();
    /// The controller went: every input released without acting, and every binding that is
    /// on turned off; returns those bindings, for their off.
    std::vector<std::size_t> release_all();
    /// A controller was just taken: each input takes its value from `values` (the whole
    /// state; an id it lacks reads 0), each face button from `faces` (every one, as read),
    /// without acting, as a press held when a controller is found is none. Only the hold
    /// bindings of an input found released are turned off; returns those, for their off.
    std::vector<std::size_t> sync(const std::vector<ombrixapi::LiveParameterValue>& values,
                                  const std::vector<ombrixapi::LiveParameterValue>& faces);

    const std::vector<Trigger>& triggers() const { return triggers_; }

private:
    static constexpr double NEVER = std::numeric_limits<double>::infinity();

    struct State {
        bool on = false;
        double last_act = -NEVER;  // of what a press turned on or toggled
        double off_at = NEVER;     // when `lasts` turns it off
        std::size_t acted_at = 0;  // the frame of its last act, for one act a frame
        std::size_t act_index = 0; // that act's place in the frame's acts
    };
    // One id that some trigger (or a face button) reads.
    struct Input {
        std::string id;
        std::vector<std::size_t> plain;   // triggers of this input without `with`
        std::vector<std::size_t> chords;  // triggers of this input with `with`
        std::optional<std::size_t> face;  // its face-button motions
        bool held = false;
        // The press under way, while held:
        double since = 0.0;
        std::vector<std::size_t> group;  // the triggers that took it
        bool group_has_face = false;
        bool deferred = false;           // its group has a long binding
        bool long_done = false;
    };

    void index_inputs();
    static void forget_press(Input& input);
    /// The input a record of `changes` (`face` false) or of `faces` (true) reads, if any:
    /// a face button's own reading counts, not what its shape sends.
    Input* input_read(const ombrixapi::LiveParameterValue& record, bool face);
    std::size_t input_of(const std::string& id);
    void press(Input& input, double now);
    void release(Input& input, double now);
    void reach_long(Input& input, double now);
    /// The group's press bindings and face-button motions, deferred to the release.
    void press_group(const Input& input, double now);
    void act_press(std::size_t index, double now);
    void act(std::size_t index, bool on, double now);
    bool cooled(std::size_t index, double now) const;
    void update_next_due();

    std::vector<Trigger> triggers_;
    std::vector<State> states_;
    std::vector<std::string> face_names_;
    double long_press_ = 0.5;
    std::vector<Input> inputs_;
    std::unordered_map<std::string, std::size_t> input_index_;
    FrameActs acts_;
    std::vector<std::pair<std::size_t, bool>> turned_;  // inputs pressed (true) or released this frame
    std::size_t frame_ = 0;
    double next_due_ = NEVER;  // the earliest time a held input or a timed binding needs a look
};

}  // namespace vorivaver
