/*
 * Joins the user's bindings, the controller and the host: settings, discovery and controller
 * changes go through replan into the engine, and each frame goes through decide, which stores what
 * the engine set off for act to send. The engine's triggers and `bound_` share one order, so an
 * index means the same binding in both, and `bound_` must keep that order from a decide until its
 * act has finished. `held` lists what the host took for a binding; when the binding is lost or the
 * controller changes, it moves to `owed_offs_`, which send_owed_offs turns off later.
 */
#include "bindings/bindings.hpp"

#include "bindings/binding_actions.hpp"
#include "bindings/binding_check.hpp"
#include "bindings/refusable_batch.hpp"
#include "bindings/switch_parameters.hpp"
#include "gamepad/gamepad.hpp"
#include "gamepad/os_config.hpp"
#include "ombrixapi/log.hpp"
#include "ombrixapi/printable_text.hpp"

#include <algorithm>
#include <utility>

namespace vorivaver {
namespace {

using Method = BindingRequest::Method;
// The engine gets these names in this order, so its face-button indices are also indices into this
// array.
constexpr auto& MOTIONABLE_BUTTONS = oSConfig::GameControllerConfig::MOTIONABLE_BUTTONS;

// Only a press or long press of an expression is timed: with `seconds` 5 it gets `lasts` 5. A move
// with `seconds` 2 gets 0, because there the value is its delay, and a hold gets 0 because its
// release ends it.
Trigger trigger_of(const BindingSettings& settings) {
    const bool press_like = settings.when == BindingWhen::press || settings.when == BindingWhen::long_press;
    const bool timed = press_like && settings.action == BindingAction::expression && settings.seconds;
    return {.input = settings.input,
            .with = settings.with,
            .when = settings.when,
            .cooldown = settings.cooldown,
            .lasts = timed ? *settings.seconds : 0.0,
            .toggles = press_like && settings.action == BindingAction::item};
}

// The identity mapping for replan when the list of bindings has not changed: 3 gives 0, 1, 2, so
// each trigger keeps its own state.
std::vector<std::optional<std::size_t>> unchanged(std::size_t count) {
    std::vector<std::optional<std::size_t>> same(count);
    for (std::size_t i = 0; i < count; ++i) same[i] = i;
    return same;
}

// Requests in one list, each act's or off's own ones from `first[k]` to `first[k + 1]`.
struct Batch {
    std::vector<BindingRequest> requests;
    std::vector<Target> targets;
    // Holds one entry more than there are parts: parts of 2, 0 and 3 requests give 0, 2, 2, 5, and
    // the second part is the empty range from 2 to 2.
    std::vector<std::size_t> first{0};

    // Requests and targets grow together, so index j means the same request in both. A part
    // without requests still adds its bound, or the later parts would no longer line up with their
    // acts.
    void add(std::vector<PlannedRequest> planned) {
        for (PlannedRequest& each : planned) {
            requests.push_back(std::move(each.request));
            targets.push_back(std::move(each.target));
        }
        first.push_back(requests.size());
    }
};

// What the host did with the requests of part `k` of a batch.
struct Reached {
    std::vector<Target> targets;  // the ones it took; an added item by its "ItemId"
    std::string error;            // its first refusal, as the log shows it
};

// Needs one outcome per request, in the batch's order. A refusal does not end the loop: of three
// requests with the second refused, two targets are returned along with the error.
Reached reached_by(const Batch& batch, const std::vector<RequestOutcome>& outcomes, std::size_t k) {
    Reached reached;
    for (std::size_t j = batch.first[k]; j < batch.first[k + 1]; ++j) {
        const RequestOutcome& outcome = outcomes[j];
        if (!outcome.taken) {
            if (reached.error.empty())
                reached.error = "Ombrix Stage refused " + std::string(wire_method(batch.requests[j].method)) + ": " +
                                ombrixapi::printable_in_log(outcome.refusal);
            continue;
        }
        Target target = batch.targets[j];
        if (batch.requests[j].method == Method::add_item) {
            // Without its id the item could not be removed again: it does not count as on.
            if (!outcome.result.is_string()) continue;
            // The planned target cannot know the id the host gives the new item; the off has to
            // name this one.
            target.id = std::string(outcome.result.get_string());
        }
        reached.targets.push_back(std::move(target));
    }
    return reached;
}

}  // namespace

// Hands the default options to the engine, so that it has its face buttons and long press before
// any settings arrive.
Bindings::Bindings(LogLineBudget& lines) : lines_(lines) { set_options(options_); }

void Bindings::set_options(const BindingOptions& options) {
    options_ = options;
    std::vector<std::string> faces;
    if (options_.face_button_motions) faces.assign(std::begin(MOTIONABLE_BUTTONS), std::end(MOTIONABLE_BUTTONS));
    engine_.set_face_buttons(std::move(faces));
    engine_.set_long_press(options_.long_press);
}

void Bindings::replace(std::vector<BindingSettings> bindings) {
    std::vector<Bound> before = std::move(bound_);
    bound_.clear();
    // A binding equal to one in force is that binding still, wherever it now stands.
    std::vector<bool> kept(before.size(), false);
    // For each new binding, the old index it continues. `kept` lets an old one be claimed once
    // only: from A, A to A, A, B the result is 0, 1, none, so equal bindings do not share one
    // state.
    std::vector<std::optional<std::size_t>> carried(bindings.size());
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        for (std::size_t j = 0; j < before.size(); ++j) {
            if (kept[j] || before[j].settings != bindings[i]) continue;
            carried[i] = j;
            kept[j] = true;
            break;
        }
    }
    // Has to come before replan, as the engine answers by the old indices until then. The old name
    // and settings go along because the binding itself is about to vanish.
    for (std::size_t j = 0; j < before.size(); ++j) {
        if (!kept[j] && engine_.on(j) && !before[j].held.empty())
            owed_offs_.push_back({before[j].name, before[j].settings, std::move(before[j].held)});
    }
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        Bound bound;
        if (carried[i]) {
            // Brings over what is held, the resolution and the last error, so a kept binding needs
            // no new discovery.
            bound = std::move(before[*carried[i]]);
        } else {
            bound.settings = std::move(bindings[i]);
            if (bound.settings.refused.empty()) {
                bound.mistake = binding_mistake(bound.settings);
            } else {
                // The settings file's own line said what is wrong.
                bound.mistake = bound.settings.refused;
                // Marks the reason as already logged, which keeps log_reasons from writing it a
                // second time.
                bound.logged = *idle_reason(bound);
            }
            bound.input_idle = input_idle(bound.settings);
            // A new binding has no resolution and cannot act until a discovery gives it one; a
            // mistaken one would gain nothing from it.
            discovery_owed_ = discovery_owed_ || !bound.mistake;
        }
        // Named anew even when kept, as the number follows the place: the third binding becomes
        // the second when one before it is removed.
        bound.name = binding_name(i + 1, bound.settings);
        bound_.push_back(std::move(bound));
    }
    replan(std::move(carried));
}

// Drops everything held, owed or decided without sending it, since all of it refers to what an
// earlier client was told.
void Bindings::new_client() {
    engine_.all_off();
    for (Bound& bound : bound_) bound.held.clear();
    owed_offs_.clear();
    decided_ = {};
    refresh_statuses();
}

boost::asio::awaitable<void> Bindings::discover(HostConnection& host) {
    HostCatalogue catalogue = co_await safe_list_motions(host);
    motions_ = motion_bindings(catalogue);
    if (!host.client()) co_return;  // the next client discovers anew
    std::vector<BindingSettings> named;
    for (const Bound& bound : bound_) {
        if (!bound.mistake) named.push_back(bound.settings);
    }
    const CatalogueNeeds needs = catalogue_needs(named);
    if (needs.any()) {
        auto completed = co_await safe_complete_catalogue(host, std::move(catalogue), needs);
        if (!completed) co_return;
        catalogue = std::move(*completed);
    }
    // Cleared only past both early returns, so a discovery that was owed and got cut short is
    // still owed.
    discovery_owed_ = false;
    for (Bound& bound : bound_) {
        if (!bound.mistake) bound.resolution = resolve(bound.settings, catalogue);
    }
    // Bindings that can still act keep their state; one whose name is no longer listed is switched
    // off by replan and its off becomes owed.
    replan(unchanged(bound_.size()));
}

boost::asio::awaitable<void> Bindings::send_owed_offs(HostConnection& host) {
    // Taken out before the wait, so that offs that become owed meanwhile gather in the emptied
    // list. If the batch yields no outcomes, the ones taken here are dropped and not queued again.
    const std::vector<OwedOff> owed = std::move(owed_offs_);
    owed_offs_.clear();
    Batch batch;
    for (const OwedOff& off : owed) batch.add(off_requests(off.settings, off.held));
    const auto outcomes = co_await send_refusable(host, batch.requests);
    if (!outcomes) co_return;
    for (std::size_t k = 0; k < owed.size(); ++k) {
        const Reached reached = reached_by(batch, *outcomes, k);
        // Also logs an off that had nothing to send; only one that was refused throughout is left
        // to the error line. A partly refused off gets both lines.
        if (!reached.targets.empty() || reached.error.empty())
            log(owed[k].name + ": " + act_text(owed[k].settings, false, reached.targets.size()));
        if (!reached.error.empty()) log(owed[k].name + ": " + reached.error);
    }
}

// The order matters: the idle reasons and can_act read `switches_`, and the engine must have its
// new triggers before sync gives their inputs the controller's values.
void Bindings::take_controller(const Gamepad& gamepad) {
    switches_ = switch_parameter_ids(gamepad);
    for (Bound& bound : bound_) bound.input_idle = input_idle(bound.settings);
    replan(unchanged(bound_.size()));
    for (const std::size_t index : engine_.sync(gamepad.live_parameter_values(), gamepad.motionable_readings(false)))
        owe_off(index);
    refresh_statuses();
}

// `switches_` stays as it is, so the bindings go on being judged by the last controller until
// another is taken.
void Bindings::controller_gone() {
    for (const std::size_t index : engine_.release_all()) owe_off(index);
    refresh_statuses();
}

bool Bindings::decide(const Gamepad& gamepad, const std::vector<ombrixapi::LiveParameterValue>& changes,
                      Clock::time_point now) {
    const auto faces = options_.face_button_motions ? gamepad.motionable_readings(true)
                                                    : std::vector<ombrixapi::LiveParameterValue>{};
    const FrameActs& acts = engine_.frame(changes, faces, seconds_since_origin(now));
    if (acts.empty()) return false;
    // Copied because the engine's result lasts only until its next frame. It replaces what was
    // stored, so act has to run before another frame sets something off. True tells the caller
    // that there is something to act on.
    decided_ = acts;
    return true;
}

boost::asio::awaitable<void> Bindings::act(HostConnection& host) {
    // Emptied before the first wait, so the same acts cannot be sent twice.
    const FrameActs acts = std::move(decided_);
    decided_ = {};
    for (const std::size_t face : acts.face_buttons) {
        if (!host.client()) co_return;
        const std::string_view name = MOTIONABLE_BUTTONS[face];
        co_await safe_start_motions(host, motions_, name);
    }
    if (acts.acts.empty() || !host.client()) co_return;

    // What the presses need to know first, asked once for all of them.
    bool model_asked = false;
    bool scene_asked = false;
    for (const TriggerAct& act : acts.acts) {
        if (!act.on) continue;
        model_asked = model_asked || needs_current_model(bound_[act.binding].settings);
        scene_asked = scene_asked || needs_current_scene(bound_[act.binding].settings);
    }
    PressContext context;
    std::string model_error;
    std::string scene_error;
    if (model_asked || scene_asked) {
        // Each part holds exactly one request, so the part number k is the request number too, and
        // reached_by can be asked for the error of answer k.
        Batch asks;
        if (model_asked) asks.add({{{.method = Method::get_current_model_id}, {}}});
        if (scene_asked) asks.add({{{.method = Method::get_current_scene_id}, {}}});
        const auto answers = co_await send_refusable(host, asks.requests);
        if (!answers) co_return;
        for (std::size_t k = 0; k < answers->size(); ++k) {
            const RequestOutcome& answer = (*answers)[k];
            const bool model = asks.requests[k].method == Method::get_current_model_id;
            // An answer that was taken but is not a string sets neither the context nor an error.
            if (answer.taken && answer.result.is_string()) {
                (model ? context.current_model : context.current_scene) = std::string(answer.result.get_string());
            } else if (!answer.taken) {
                (model ? model_error : scene_error) = reached_by(asks, *answers, k).error;
            }
        }
    }

    Batch batch;
    for (const TriggerAct& act : acts.acts) {
        const Bound& bound = bound_[act.binding];
        // The resolution is there because only a binding that passed can_act has a trigger with an
        // input. An off works from what the host took, not from the resolution, which may have
        // changed since the press.
        batch.add(act.on ? on_requests(bound.settings, *bound.resolution, context)
                         : off_requests(bound.settings, bound.held));
    }
    const auto outcomes = co_await send_refusable(host, batch.requests);
    if (!outcomes) co_return;

    for (std::size_t k = 0; k < acts.acts.size(); ++k) {
        const TriggerAct& act = acts.acts[k];
        Bound& bound = bound_[act.binding];
        Reached reached = reached_by(batch, *outcomes, k);
        // A refused question explains why a press went nowhere, but a refusal of the press's own
        // requests comes first.
        if (act.on && reached.error.empty()) {
            if (needs_current_model(bound.settings)) reached.error = model_error;
            if (reached.error.empty() && needs_current_scene(bound.settings)) reached.error = scene_error;
        }
        if (act.on) {
            for (Target& target : reached.targets) {
                // A repeated press can reach a target already held; listing it twice would make
                // the later off send its request twice.
                if (std::find(bound.held.begin(), bound.held.end(), target) == bound.held.end())
                    bound.held.push_back(std::move(target));
            }
            // Never on where the host said no.
            if (bound.held.empty()) engine_.set_off(act.binding);
        } else {
            // Cleared even when the host refused the off, so a refused off is not tried again.
            bound.held.clear();
        }
        if (!reached.targets.empty() || reached.error.empty())
            log(bound.name + ": " + act_text(bound.settings, act.on, reached.targets.size()));
        if (!reached.error.empty()) {
            // The same refusal at press after press is logged once. An act that reaches something
            // without a refusal clears it, and the next refusal is logged again.
            if (reached.error != bound.last_error) log(bound.name + ": " + reached.error);
            bound.last_error = reached.error;
        } else if (!reached.targets.empty()) {
            bound.last_error.clear();
        }
        // Queued whether or not there were targets, as a profile resolves to none.
        if (act.on && bound.settings.action == BindingAction::profile) profile_choices_.push_back(bound.settings.profile);
        // The host shows another model in its place, under a new id.
        if (act.on && bound.settings.action == BindingAction::model && !reached.targets.empty()) discovery_owed_ = true;
    }
    refresh_statuses();
}

// The binding's name and settings are copied with what it held, so the off can still be sent after
// the binding has changed or gone.
void Bindings::owe_off(std::size_t index) {
    Bound& bound = bound_[index];
    if (!bound.held.empty()) owed_offs_.push_back({bound.name, bound.settings, std::move(bound.held)});
    bound.held.clear();
}

std::optional<std::string> Bindings::input_idle(const BindingSettings& settings) const {
    // Without a known controller there is no reason to give; can_act holds the binding back by
    // itself.
    if (!switches_) return std::nullopt;
    for (const std::string* id : {&settings.input, &settings.with}) {
        if (!id->empty() && !switches_->contains(*id))
            return "the controller has no 0-or-1 parameter \"" + ombrixapi::printable_text(*id) + "\"";
    }
    return std::nullopt;
}

// The first reason that applies wins: a mistake in the settings before the controller, the
// controller before the host.
std::optional<std::string> Bindings::idle_reason(const Bound& bound) {
    if (bound.mistake) return "refused: " + *bound.mistake;
    if (bound.input_idle) return "idle: " + *bound.input_idle;
    if (bound.resolution && bound.resolution->idle) return "idle: " + *bound.resolution->idle;
    return std::nullopt;
}

bool Bindings::can_act(const Bound& bound) const {
    // A binding not yet resolved cannot act although idle_reason has nothing to say about it.
    return switches_ && bound.resolution && !idle_reason(bound);
}

// `carried` needs one entry per binding, each an index into the engine's present triggers. A
// binding that can no longer act owes its off and loses its carried state, so it starts off should
// it act again.
void Bindings::replan(std::vector<std::optional<std::size_t>> carried) {
    std::vector<Trigger> triggers;
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        Bound& bound = bound_[i];
        const bool acting = can_act(bound);
        if (!acting && carried[i]) {
            if (engine_.on(*carried[i]) && !bound.held.empty())
                owed_offs_.push_back({bound.name, bound.settings, std::move(bound.held)});
            bound.held.clear();
            carried[i].reset();
        }
        // The empty trigger never acts but fills the place, which keeps the indices after it
        // right.
        triggers.push_back(acting ? trigger_of(bound.settings) : Trigger{});
    }
    engine_.plan(std::move(triggers), carried);
    log_reasons();
    refresh_statuses();
}

void Bindings::log_reasons() {
    for (Bound& bound : bound_) {
        const auto reason = idle_reason(bound);
        // Only a reason that differs from the last one is logged. When it goes away the memory is
        // emptied, so the same reason coming back is logged again.
        if (reason && *reason != bound.logged) ombrixapi::log_line(bound.name + " " + *reason);
        bound.logged = reason.value_or("");
    }
}

void Bindings::refresh_statuses() {
    std::vector<BindingStatus> statuses;
    statuses.reserve(bound_.size());
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        const Bound& bound = bound_[i];
        // Starts with the host's last refusal; a mistake or an idle reason then takes its place.
        BindingStatus status{bound.name, BindingStatus::State::off, bound.last_error};
        std::optional<std::string> idle = bound.input_idle;
        if (!idle && bound.resolution) idle = bound.resolution->idle;
        if (bound.mistake) {
            status.state = BindingStatus::State::refused;
            status.detail = *bound.mistake;
        } else if (idle) {
            status.state = BindingStatus::State::idle;
            status.detail = *idle;
        } else if (!can_act(bound)) {
            status.state = BindingStatus::State::idle;
        } else if (engine_.on(i)) {
            status.state = BindingStatus::State::on;
        }
        statuses.push_back(std::move(status));
    }
    // The version moves only when something shown differs, so this can be called freely after any
    // change.
    if (statuses == statuses_.bindings) return;
    statuses_.bindings = std::move(statuses);
    ++statuses_.version;
}

void Bindings::log(const std::string& line) {
    // A line the budget does not admit is dropped. The reasons in log_reasons go straight to the
    // log instead.
    if (lines_.admit(Clock::now())) ombrixapi::log_line(line);
}

}  // namespace vorivaver
