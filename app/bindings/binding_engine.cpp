/*
 * Decides, frame by frame, which bindings turn on or off as inputs are pressed, held and released.
 * plan and set_face_buttons set up the triggers and the index of inputs; frame then records which
 * inputs turned, ends timed bindings, handles presses and releases, and last looks for long
 * presses. Each decision passes through act, which updates the binding's state and fills the list
 * that frame returns. The same clock must supply every `now`, and whatever changes a state or a
 * press must refresh next_due_, because frame returns early on its word.
 */
#include "bindings/binding_engine.hpp"

#include <algorithm>
#include <utility>
#include <variant>

namespace vorivaver {
namespace {

bool is_set(const ombrixapi::Number& value) {
    return std::visit([](auto number) { return number != 0; }, value);
}

}  // namespace

// carried[i] is the old index whose state new trigger i takes over. With {2, nullopt}, the first
// continues old binding 2, still on if it was, and the second starts fresh. The old states must be
// read before they are replaced.
void BindingEngine::plan(std::vector<Trigger> triggers, const std::vector<std::optional<std::size_t>>& carried) {
    std::vector<State> states(triggers.size());
    for (std::size_t i = 0; i < states.size() && i < carried.size(); ++i) {
        if (carried[i] && *carried[i] < states_.size()) states[i] = states_[*carried[i]];
    }
    triggers_ = std::move(triggers);
    states_ = std::move(states);
    index_inputs();
}

void BindingEngine::set_face_buttons(std::vector<std::string> names) {
    face_names_ = std::move(names);
    index_inputs();
}

// Held inputs stay held by their id; a press under way forgets its group, whose indices
// belonged to the triggers before.
void BindingEngine::index_inputs() {
    std::vector<Input> before = std::move(inputs_);
    inputs_.clear();
    input_index_.clear();
    for (std::size_t i = 0; i < triggers_.size(); ++i) {
        const Trigger& trigger = triggers_[i];
        if (trigger.input.empty()) continue;
        Input& input = inputs_[input_of(trigger.input)];
        (trigger.with.empty() ? input.plain : input.chords).push_back(i);
        // Comes after the last use of `input`, because input_of may grow inputs_ and move its
        // elements. It gives `with` an entry of its own, so that its held state is followed even
        // if no binding has it as input.
        if (!trigger.with.empty()) input_of(trigger.with);
    }
    // A face button gets an entry even when no binding uses it, so that its presses are still
    // reported.
    for (std::size_t face = 0; face < face_names_.size(); ++face) inputs_[input_of(face_names_[face])].face = face;
    for (const Input& old : before) {
        const auto found = input_index_.find(old.id);
        if (found != input_index_.end()) inputs_[found->second].held = old.held;
    }
    update_next_due();
}

std::size_t BindingEngine::input_of(const std::string& id) {
    const auto [found, added] = input_index_.try_emplace(id, inputs_.size());
    if (added) inputs_.push_back(Input{.id = id});
    return found->second;
}

BindingEngine::Input* BindingEngine::input_read(const ombrixapi::LiveParameterValue& record, bool face) {
    const auto found = input_index_.find(record.id);
    if (found == input_index_.end()) return nullptr;
    Input& input = inputs_[found->second];
    // A face button is read from the face list alone and other inputs from the value list alone,
    // so an id present in both is not read twice.
    return input.face.has_value() == face ? &input : nullptr;
}

// The result refers to a member that the next call clears, so it must be used before then.
const FrameActs& BindingEngine::frame(const std::vector<ombrixapi::LiveParameterValue>& changes,
                                      const std::vector<ombrixapi::LiveParameterValue>& faces, double now) {
    ++frame_;
    acts_.acts.clear();
    acts_.face_buttons.clear();
    // With no new values and nothing due, the lists just cleared are the whole answer.
    if (changes.empty() && faces.empty() && now < next_due_) return acts_;

    // Every input's value of this frame first: a chord's `with` may come later in the list.
    turned_.clear();
    for (const auto* records : {&changes, &faces}) {
        for (const auto& record : *records) {
            Input* input = input_read(record, records == &faces);
            if (!input) continue;
            const bool held = is_set(record.value);
            // Only a change between zero and non-zero counts: going from 1 to 2 is not a second
            // press.
            if (held == input->held) continue;
            input->held = held;
            turned_.emplace_back(static_cast<std::size_t>(input - inputs_.data()), held);
        }
    }
    // Timed ones first, so that a press in the same frame turns them on again instead.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].off_at <= now) act(i, false, now);
    }
    for (const auto& [index, held] : turned_) {
        if (held) {
            press(inputs_[index], now);
        } else {
            release(inputs_[index], now);
        }
    }
    for (Input& input : inputs_) {
        // long_done lets a long press act once, however long the input stays down.
        if (input.held && input.deferred && !input.long_done && now - input.since >= long_press_) reach_long(input, now);
    }
    update_next_due();
    return acts_;
}

void BindingEngine::press(Input& input, double now) {
    input.since = now;
    input.long_done = false;
    input.group.clear();
    // Chords whose `with` is held win: with both PadA and PadLeftShoulder+PadA bound, pressing
    // PadA while the shoulder is held acts on the chord alone.
    for (const std::size_t chord : input.chords) {
        // The lookup finds an entry because index_inputs added one for every chord's `with`.
        const auto with = input_index_.find(triggers_[chord].with);
        if (inputs_[with->second].held) input.group.push_back(chord);
    }
    // Must be set before the plain bindings fill an empty group, since emptiness here means that
    // no chord took the press.
    input.group_has_face = input.group.empty() && input.face.has_value();
    if (input.group.empty()) input.group = input.plain;
    // One long binding makes the group's press bindings and face button wait until the press
    // proves short; holds and toggles still act at once.
    input.deferred = std::any_of(input.group.begin(), input.group.end(),
                                 [this](std::size_t i) { return triggers_[i].when == BindingWhen::long_press; });

    for (const std::size_t i : input.group) {
        switch (triggers_[i].when) {
        case BindingWhen::press:
            if (!input.deferred) act_press(i, now);
            break;
        case BindingWhen::hold:
            // The cooldown runs from the press. A hold refused here stays off, so its release does
            // nothing.
            if (cooled(i, now)) {
                states_[i].last_act = now;
                act(i, true, now);
            }
            break;
        case BindingWhen::toggle:
            if (cooled(i, now)) {
                states_[i].last_act = now;
                act(i, !states_[i].on, now);
            }
            break;
        case BindingWhen::long_press:
            break;
        }
    }
    if (input.group_has_face && !input.deferred) acts_.face_buttons.push_back(*input.face);
}

void BindingEngine::release(Input& input, double now) {
    // Goes through all bindings of the input, not the group, which index_inputs may have dropped
    // during the press. Letting go of a chord's `with` does not end its hold.
    for (const auto* triggers : {&input.plain, &input.chords}) {
        for (const std::size_t i : *triggers) {
            if (triggers_[i].when == BindingWhen::hold && states_[i].on) act(i, false, now);
        }
    }
    if (input.deferred && !input.long_done) {
        // The time limit can pass between two frames and the release be seen in the later one;
        // that still counts as long.
        if (now - input.since >= long_press_) {
            reach_long(input, now);
        } else {
            press_group(input, now);
        }
    }
    forget_press(input);
}

void BindingEngine::forget_press(Input& input) {
    input.group.clear();
    input.group_has_face = false;
    input.deferred = false;
}

void BindingEngine::reach_long(Input& input, double now) {
    input.long_done = true;
    for (const std::size_t i : input.group) {
        if (triggers_[i].when == BindingWhen::long_press) act_press(i, now);
    }
}

void BindingEngine::press_group(const Input& input, double now) {
    for (const std::size_t i : input.group) {
        if (triggers_[i].when == BindingWhen::press) act_press(i, now);
    }
    if (input.group_has_face) acts_.face_buttons.push_back(*input.face);
}

void BindingEngine::act_press(std::size_t index, double now) {
    // A refused press leaves last_act alone, so repeated presses do not prolong the cooldown.
    if (!cooled(index, now)) return;
    states_[index].last_act = now;
    // Without `toggles` each press means on, which for a timed binding starts its time again.
    act(index, !(triggers_[index].toggles && states_[index].on), now);
}

void BindingEngine::act(std::size_t index, bool on, double now) {
    const Trigger& trigger = triggers_[index];
    State& state = states_[index];
    if (on) {
        // A plain press or long binding leaves nothing it would turn off.
        const bool press_like = trigger.when == BindingWhen::press || trigger.when == BindingWhen::long_press;
        // A press at 100 with `lasts` 5 is on until 105. Without `lasts` or `toggles` the on act
        // is still reported, but the state stays off.
        state.on = !press_like || trigger.toggles || trigger.lasts > 0;
        state.off_at = press_like && trigger.lasts > 0 ? now + trigger.lasts : NEVER;
    } else {
        state.on = false;
        state.off_at = NEVER;
    }
    const TriggerAct decided{index, on};
    // A second decision in one frame overwrites the first in its place, so the caller gets one act
    // per binding: off and then on leaves just on.
    if (state.acted_at == frame_) {
        acts_.acts[state.act_index] = decided;
    } else {
        state.acted_at = frame_;
        state.act_index = acts_.acts.size();
        acts_.acts.push_back(decided);
    }
}

bool BindingEngine::cooled(std::size_t index, double now) const {
    // With a cooldown of 2 and the last act at 10, a press at 11.5 is refused and one at 12 is
    // taken.
    return now - states_[index].last_act >= triggers_[index].cooldown;
}

// Changes the state without reporting an act; the next toggle then turns the binding on.
void BindingEngine::set_off(std::size_t index) {
    states_[index].on = false;
    states_[index].off_at = NEVER;
    update_next_due();
}

void BindingEngine::all_off() {
    for (State& state : states_) {
        state.on = false;
        state.off_at = NEVER;
    }
    update_next_due();
}

// Returns the bindings that were on, gathered before all_off clears them, since no acts are
// reported for them. An input still down counts as a new press at its next non-zero value.
std::vector<std::size_t> BindingEngine::release_all() {
    for (Input& input : inputs_) {
        input.held = false;
        forget_press(input);
    }
    std::vector<std::size_t> were_on;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].on) were_on.push_back(i);
    }
    all_off();
    return were_on;
}

std::vector<std::size_t> BindingEngine::sync(const std::vector<ombrixapi::LiveParameterValue>& values,
                                             const std::vector<ombrixapi::LiveParameterValue>& faces) {
    // Unlike in frame, an input without a record counts as released, so the lists must be
    // complete.
    std::vector<bool> held(inputs_.size(), false);
    for (const auto* records : {&values, &faces}) {
        for (const auto& record : *records) {
            if (const Input* input = input_read(record, records == &faces))
                held[static_cast<std::size_t>(input - inputs_.data())] = is_set(record.value);
        }
    }
    std::vector<std::size_t> turned_off;
    for (std::size_t index = 0; index < inputs_.size(); ++index) {
        Input& input = inputs_[index];
        if (input.held && !held[index]) {
            for (const auto* triggers : {&input.plain, &input.chords}) {
                for (const std::size_t i : *triggers) {
                    // Only holds depend on the input staying down; toggles and timed bindings stay
                    // on.
                    if (triggers_[i].when != BindingWhen::hold || !states_[i].on) continue;
                    states_[i].on = false;
                    turned_off.push_back(i);
                }
            }
            // A press still waiting to prove short or long is dropped without acting.
            forget_press(input);
        }
        // An input found down is marked held without a press, so its bindings wait until it is
        // released and pressed again.
        input.held = held[index];
    }
    update_next_due();
    return turned_off;
}

// Finds the earliest moment at which time alone makes something happen: a timed binding ending or
// a held input reaching the long press. It is NEVER when nothing waits.
void BindingEngine::update_next_due() {
    next_due_ = NEVER;
    for (const State& state : states_) next_due_ = std::min(next_due_, state.off_at);
    for (const Input& input : inputs_) {
        if (input.held && input.deferred && !input.long_done) next_due_ = std::min(next_due_, input.since + long_press_);
    }
}

}  // namespace vorivaver
