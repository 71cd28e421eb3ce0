/*
 * Makes derived parameters out of one or two others, bends parameters by their shapes, and reports
 * both as definitions and values. plan rebuilds everything from the settings but carries over the
 * values last sent and the state of thresholds; between plans, read_derived stores new values and
 * the append methods write them out. derived_ is in id order, while derived_plans_ is in
 * dependency order with sources first; derived_at_ leads from a plan to its place in derived_. A
 * shaped id is reported from shaped_, not from the list it came from.
 */
#include "gamepad/shaping.hpp"

#include "ombrixapi/log.hpp"
#include "ombrixapi/utils.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace vorivaver {
namespace {

using ombrixapi::LiveParameterValue;
using ombrixapi::Number;

double real(const Number& number) {
    return std::visit([](auto value) { return static_cast<double>(value); }, number);
}

// A definition's number: whole where it is one, as the unshaped definitions are.
Number wire_number(double value) {
    // The bound also guards the cast, which is undefined for a double outside the integer's range.
    // So 1.0 goes out as the integer 1, while 0.5 and infinities stay real.
    if (value == std::trunc(value) && std::fabs(value) <= MAX_RANGE_END) return static_cast<std::int64_t>(value);
    return value;
}

// The most lines a plan logs about what does not apply; the rest are counted.
constexpr std::size_t MAX_MISTAKE_LINES = 20;

// An id of the settings in a log line: control characters escaped.
std::string quoted(std::string_view id) { return "\"" + ombrixapi::printable_text(id) + "\""; }

std::string left_out(std::string_view id, const std::string& why) {
    return "Derived parameter " + quoted(id) + " left out: " + why;
}

// A derived parameter that can be made.
struct Derivable {
    // Both pointers lead into the settings' map, so a Derivable must not outlive those settings.
    const std::string* id;
    const Derivation* derivation;
};

// The derived parameters that can be made, each after the derived ones it is made of
// (Kahn's order); one that cannot be made, and every one made of it, is left out with a
// line in `mistakes`.
std::vector<Derivable> derivable_in_order(const ShapingSettings& settings, const Shaping::Find& find,
                                          std::vector<std::string>& mistakes) {
    struct Candidate {
        const std::string* id;
        const Derivation* derivation;
        // How many derived sources have not been kept yet; the candidate is ready at 0. A source
        // named twice counts twice here and stands twice in that source's dependents, so the count
        // still comes out even.
        std::size_t waiting = 0;
        std::vector<std::size_t> dependents;
        enum class State { open, kept, left_out } state = State::open;
    };
    std::vector<Candidate> candidates;
    std::map<std::string_view, std::size_t> index_of;
    for (const auto& [id, derivation] : settings.derived) {
        index_of.emplace(id, candidates.size());
        candidates.push_back({&id, &derivation});
    }
    std::deque<std::size_t> ready;
    std::deque<std::pair<std::size_t, std::string>> failed;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        Candidate& candidate = candidates[i];
        const Derivation& derivation = *candidate.derivation;
        std::string why;
        if (derivation.from.empty() || derivation.from.size() > 2) {
            why = "\"from\" needs one parameter id or two";
        } else if (find(*candidate.id)) {
            why = quoted(*candidate.id) + " is already a parameter of the plugin";
        } else {
            for (const std::string& source : derivation.from) {
                // An existing parameter is preferred to a derived one of the same id and needs no
                // waiting. So a parameter made of such an id survives when the derivation that
                // reuses the id is rejected.
                if (find(source)) continue;
                const auto other = index_of.find(source);
                if (other == index_of.end()) {
                    why = quoted(source) + " is no parameter of the held controller";
                    break;
                }
                ++candidate.waiting;
                // The link stays even if the second source then proves unknown; the state checks
                // in the loop below skip such a candidate.
                candidates[other->second].dependents.push_back(i);
            }
        }
        if (!why.empty()) {
            failed.emplace_back(i, std::move(why));
        } else if (candidate.waiting == 0) {
            ready.push_back(i);
        }
    }
    std::vector<Derivable> order;
    while (!ready.empty() || !failed.empty()) {
        // Failures are drained first. A candidate with one unknown source is thereby marked
        // left_out before its other source, once kept, can count it down to ready.
        if (!failed.empty()) {
            auto [i, why] = std::move(failed.front());
            failed.pop_front();
            // A candidate can be queued more than once, for instance when both its sources are
            // left out; the first reason wins and gives a single line.
            if (candidates[i].state != Candidate::State::open) continue;
            candidates[i].state = Candidate::State::left_out;
            mistakes.push_back(left_out(*candidates[i].id, why));
            for (const std::size_t dependent : candidates[i].dependents)
                failed.emplace_back(dependent, "it is made of " + quoted(*candidates[i].id) + ", which is left out");
            continue;
        }
        const std::size_t i = ready.front();
        ready.pop_front();
        if (candidates[i].state != Candidate::State::open) continue;
        candidates[i].state = Candidate::State::kept;
        order.push_back({candidates[i].id, candidates[i].derivation});
        for (const std::size_t dependent : candidates[i].dependents)
            if (--candidates[dependent].waiting == 0) ready.push_back(dependent);
    }
    // Whatever is still open waits on a cycle that the queues could not enter: with A made of B
    // and B made of A, both stay at waiting 1.
    for (const Candidate& candidate : candidates)
        if (candidate.state == Candidate::State::open)
            mistakes.push_back(left_out(*candidate.id, "it is made of itself, through other derived parameters"));

    return order;
}

}  // namespace

Shaping::Before Shaping::before() const {
    Before before;
    for (std::size_t i = 0; i < derived_.size(); ++i) before.sent[derived_.id(i)] = real(derived_.value(i));
    // After the derived values on purpose: for a derived id that is also shaped, the shaped value
    // is the one that was sent and must overwrite the other.
    for (const Shaped& shaped : shaped_) before.sent[shaped.id] = shaped.sent;
    for (const Derived& plan : derived_plans_)
        if (plan.threshold) before.switched_on[plan.id] = plan.threshold->on();
    return before;
}

// Replaces the whole plan and returns the values that settle what the old one sent and the new one
// does not: derived parameters that are gone go to rest, and ids that lost their shape go back to
// their plain value. Everything else is reported by the append methods.
std::vector<LiveParameterValue> Shaping::plan(const ShapingSettings& settings, bool settings_changed, const Find& find,
                                              const std::function<double(const ParameterRef&)>& unshaped,
                                              double frame_seconds) {
    // Taken before the exchanges below empty the members it is gathered from.
    Before kept = before();
    // A threshold keeps its state only for the same derivation.
    for (const Derived& plan : derived_plans_) {
        const auto now = settings.derived.find(plan.id);
        if (now == settings.derived.end() || !(now->second == plan.derivation)) kept.switched_on.erase(plan.id);
    }
    // The old lists are moved out rather than cleared, because the end of this method compares
    // them with the new plan.
    const std::vector<std::string> said = std::exchange(mistakes_, {});
    const std::vector<Shaped> old_shaped = std::exchange(shaped_, {});
    const ParameterList old_derived = std::exchange(derived_, {});
    derived_plans_.clear();
    derived_at_.clear();
    shaped_inputs_.clear();

    plan_derived(settings, find, kept);
    // Needs plan_derived done, since shapes of derived parameters are looked up in derived_.
    plan_shapes(settings, find, unshaped, frame_seconds, kept);
    read_derived(unshaped);
    std::size_t listed = 0;
    std::size_t unlisted = 0;
    for (const std::string& mistake : mistakes_) {
        // With unchanged settings, a line the last plan already gave is not logged again; a new
        // one still is.
        if (!settings_changed && std::find(said.begin(), said.end(), mistake) != said.end()) continue;
        // With 25 new mistakes, 20 are logged and the closing line speaks of 5 more.
        if (listed < MAX_MISTAKE_LINES) {
            ombrixapi::log_line(mistake);
            ++listed;
        } else {
            ++unlisted;
        }
    }
    if (unlisted > 0)
        ombrixapi::log_line("Shapes and derived parameters: " + std::to_string(unlisted) + " more that do not apply, not listed");

    // What left: derived parameters at rest (shaped or not), ids no longer shaped as they are.
    std::vector<LiveParameterValue> left;
    const auto shaped_before = [&](std::string_view id) -> const Shaped* {
        for (const Shaped& shaped : old_shaped)
            if (shaped.id == id) return &shaped;
        return nullptr;
    };
    for (std::size_t i = 0; i < old_derived.size(); ++i) {
        if (find_derived(old_derived.id(i))) continue;
        const Shaped* shaped = shaped_before(old_derived.id(i));
        // A shape can move the rest away from 0, so the old shape's rest applies if there was one.
        left.push_back({old_derived.id(i), shaped ? Number{shaped->shape.rest()} : old_derived.rest(i)});
    }
    for (const Shaped& shaped : old_shaped) {
        // Still shaped under the new plan, so shaped_ goes on reporting it.
        if (sent_value(shaped.id)) continue;
        // The plain value is sent at once, since the parameter's own list may see no change to
        // report. An id that is neither derived nor found any longer adds nothing here.
        if (const auto derived = find_derived(shaped.id)) {
            left.push_back({shaped.id, derived_.value(derived->ref.index)});
        } else if (const auto known = find(shaped.id)) {
            const double value = unshaped(known->ref);
            left.push_back({shaped.id, known->whole ? Number{static_cast<std::int64_t>(std::lround(value))} : Number{value}});
        }
    }
    return left;
}

void Shaping::plan_derived(const ShapingSettings& settings, const Find& find, const Before& before) {
    const std::vector<Derivable> order = derivable_in_order(settings, find, mistakes_);
    // The list in id order; each derived one's range from its sources', sources first.
    std::map<std::string_view, std::size_t> place;
    for (const Derivable& derivable : order) place.emplace(*derivable.id, 0);
    // The map sorts by id, so counting through it gives each id its place: C and then A in
    // dependency order become A at 0 and C at 1.
    for (std::size_t at = 0; auto& [id, index] : place) index = at++;
    std::vector<KnownParameter> known(place.size());
    const auto source = [&](const std::string& id) {
        if (auto parameter = find(id)) return *parameter;
        // Filled in already, because the order puts sources first; at() finds the id because a
        // kept derivation has no unknown source.
        return known[place.at(id)];
    };
    std::vector<std::pair<std::size_t, Derived>> planned;
    for (const Derivable& derivable : order) {
        const Derivation& derivation = *derivable.derivation;
        Derived plan{.id = *derivable.id, .derivation = derivation};
        const KnownParameter first = source(derivation.from[0]);
        plan.first = first.ref;
        plan.first_range = first.range;
        ValueRange range = first.range;
        bool whole = first.whole;
        if (derivation.from.size() == 2) {
            const KnownParameter second = source(derivation.from[1]);
            plan.second = second.ref;
            plan.second_range = second.range;
            range = combined_range(derivation.combine, first.range, second.range);
            whole = whole && second.whole;
        }
        if (derivation.above) {
            const auto on = before.switched_on.find(plan.id);
            // The threshold resumes in its earlier state; without this, a value between the two
            // switching points could flip with every new plan.
            plan.threshold.emplace(*derivation.above, derivation.hysteresis,
                                   on != before.switched_on.end() && on->second);
            // A threshold yields off or on, so the sources' range no longer matters and the
            // parameter becomes a whole 0..1.
            range = {0.0, 1.0};
            whole = true;
        }
        const std::size_t at = place.at(plan.id);
        known[at] = {{.kind = ParameterRef::Kind::derived, .index = at}, range, whole};
        planned.emplace_back(at, std::move(plan));
    }
    std::vector<const std::string*> ids(place.size());
    // Pointers into planned, used up by the next loop before the plans are moved out.
    for (const auto& [at, plan] : planned) ids[at] = &plan.id;
    for (std::size_t at = 0; at < ids.size(); ++at) {
        const KnownParameter& parameter = known[at];
        // ParameterList takes whole limits, so the computed ones are rounded, halves away from
        // zero.
        derived_.add(*ids[at], std::llround(parameter.range.min), std::llround(parameter.range.max),
                     parameter.whole ? ParameterList::Kind::whole : ParameterList::Kind::real);
    }
    for (auto& [at, plan] : planned) {
        // Both vectors grow together, so one index serves a plan and its place in derived_.
        derived_at_.push_back(at);
        derived_plans_.push_back(std::move(plan));
    }
}

void Shaping::plan_shapes(const ShapingSettings& settings, const Find& find,
                          const std::function<double(const ParameterRef&)>& unshaped, double frame_seconds,
                          const Before& before) {
    for (const auto& [id, shape] : settings.shapes) {
        const auto derived = find_derived(id);
        const auto known = derived ? derived : find(id);
        if (!known) {
            mistakes_.push_back("Shape of " + quoted(id) + " does nothing: the held controller has no such parameter");
            continue;
        }
        Shaped shaped{.id = id, .source = known->ref, .shape = ShapeFunction(shape, known->range)};
        // The furthest the value may move in one frame, fixed here from frame_seconds: a range of
        // 0..1 with a ramp of 0.5 s and frames of 0.01 s gives 0.02. Without a ramp it is
        // infinite.
        shaped.step = shaped.shape.ramp_step(frame_seconds);
        // A ramp goes on from the value last sent; a derived parameter new to the host from its rest.
        if (const auto sent = before.sent.find(id); sent != before.sent.end()) {
            shaped.previous = sent->second;
            shaped.sent = sent->second;
        } else if (!derived) {
            shaped.sent = unshaped(known->ref);
            shaped.previous = shaped.sent;
        } else {
            shaped.sent = shaped.shape.rest();
        }
        // The new range may not hold the value last sent. previous keeps the uncut number, so if
        // 1.0 is cut to 0.5 the two differ and append_changes reports it.
        shaped.sent = std::clamp(shaped.sent, shaped.shape.range().min, shaped.shape.range().max);
        if (derived) {
            // Makes derived_ pass the entry over in its value lists; otherwise the id would go out
            // twice, plain and shaped.
            derived_.set_shaped(known->ref.index, true);
        } else {
            shaped_inputs_.push_back(known->ref);
        }
        shaped_.push_back(std::move(shaped));
    }
}

// The index counts in derived_plans_, so calling it in rising order handles sources before what is
// made of them. `second` is ignored for a parameter with one source.
void Shaping::read_derived(std::size_t index, double first, double second) {
    Derived& plan = derived_plans_[index];
    // Held to the range seen at planning, from which the range of the result was worked out.
    const double a = std::clamp(first, plan.first_range.min, plan.first_range.max);
    double value = a;
    if (plan.second) {
        const double b = std::clamp(second, plan.second_range.min, plan.second_range.max);
        value = combined(plan.derivation.combine, a, b);
    }
    if (plan.threshold) value = plan.threshold->next(value);
    derived_.set(derived_at_[index], value);
}

// Here the index is the place in derived_, the same one that a ParameterRef of kind derived
// carries, not the one read_derived takes.
double Shaping::derived_value(std::size_t index) const { return real(derived_.value(index)); }

std::optional<KnownParameter> Shaping::find_derived(std::string_view id) {
    for (std::size_t i = 0; i < derived_.size(); ++i) {
        if (derived_.id(i) != id) continue;
        return KnownParameter{{.kind = ParameterRef::Kind::derived, .index = i},
                              {static_cast<double>(derived_.min(i)), static_cast<double>(derived_.max(i))},
                              derived_.kind(i) == ParameterList::Kind::whole};
    }
    return std::nullopt;
}

std::optional<double> Shaping::sent_value(std::string_view id) const {
    for (const Shaped& shaped : shaped_)
        if (shaped.id == id) return shaped.sent;
    return std::nullopt;
}

// ParameterList::append_resting skips shaped entries, so their rest values come from here. The
// list is matched by address, which must therefore stay the same as when the plan was made.
void Shaping::append_resting_of(const ParameterList& list, std::vector<LiveParameterValue>& out) const {
    for (const Shaped& shaped : shaped_)
        if (shaped.source.kind == ParameterRef::Kind::set && shaped.source.list == &list)
            out.push_back({shaped.id, shaped.shape.rest()});
}

// Overwrites definitions already in the vector, so they have to be appended first. A centred
// parameter shaped to 0..1 gets min 0, max 1 and base 0.5.
void Shaping::reshape_definitions(std::vector<ombrixapi::LiveParameter>& definitions) const {
    for (const Shaped& shaped : shaped_) {
        for (ombrixapi::LiveParameter& definition : definitions) {
            if (definition.id != shaped.id) continue;
            definition.min = wire_number(shaped.shape.range().min);
            definition.max = wire_number(shaped.shape.range().max);
            definition.base = wire_number(shaped.shape.rest());
        }
    }
}

// Leaves previous as it is, so a second call gives the same changes again until previous is
// brought up to date.
void Shaping::append_changes(std::vector<LiveParameterValue>& out) const {
    derived_.append_changes(out);
    for (const Shaped& shaped : shaped_)
        if (shaped.previous != shaped.sent) out.push_back({shaped.id, shaped.sent});
}

void Shaping::append_values(std::vector<LiveParameterValue>& out) const {
    derived_.append_values(out);
    for (const Shaped& shaped : shaped_) out.push_back({shaped.id, shaped.sent});
}

void Shaping::append_resting(std::vector<LiveParameterValue>& out) const {
    derived_.append_resting(out);
    for (const Shaped& shaped : shaped_) out.push_back({shaped.id, shaped.shape.rest()});
}

}  // namespace vorivaver
