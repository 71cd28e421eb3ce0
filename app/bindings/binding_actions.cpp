/*
 * Turns a binding's settings into the host requests that switch it on or off, and words the log
 * line for the outcome. The two needs_ functions tell which ids must be in PressContext before
 * on_requests runs; that function picks the targets and pairs each request with the one it
 * reaches. The targets that took effect come back as `held` to off_requests, so turning off works
 * on what was turned on, not on a fresh resolution. No state is kept here, and a binding without
 * an action gives no requests and an empty text.
 */
#include "bindings/binding_actions.hpp"

#include "ombrixapi/printable_text.hpp"

namespace vorivaver {
namespace {

using Method = BindingRequest::Method;

bool needs_path(BindingAction action) { return action == BindingAction::expression || action == BindingAction::motion; }

// The targets of `all`, or the current model: among those that list the name where the
// action needs a path there.
std::vector<Target> chosen(const BindingSettings& binding, const Resolution& resolution, const PressContext& context) {
    if (binding.models == BindingModels::all) return resolution.targets;
    if (!context.current_model) return {};
    const std::string& current = *context.current_model;
    // An action without a path reaches the current model even when the resolution lists no
    // targets.
    if (!needs_path(*binding.action)) return {{current, ""}};
    std::vector<Target> targets;
    // Every entry with the current id is kept: a model listed with two paths gets two requests, an
    // unlisted one gets none.
    for (const Target& target : resolution.targets)
        if (target.id == current) targets.push_back(target);
    return targets;
}

// The move, or, `back`, the one that undoes it: the scale is a factor.
ombrixapi::Placement placement(const BindingSettings& binding, bool back) {
    // A value that is not set stays unset in both directions, so the move back touches only what
    // the move touched.
    const auto moved = [back](const std::optional<double>& by) -> std::optional<double> {
        if (!by) return std::nullopt;
        // Subtracting from 0.0 keeps a move of 0 at plain 0 where a minus sign would give -0.0;
        // 0.25 becomes -0.25.
        return back ? 0.0 - *by : *by;
    };
    ombrixapi::Placement placement;
    placement.position_x = moved(binding.x);
    placement.position_y = moved(binding.y);
    // A scale of 2 is undone by 0.5. The division relies on binding_mistake having refused a scale
    // of 0.
    if (binding.scale) placement.scale = back ? 1.0 / *binding.scale : *binding.scale;
    placement.rotation = moved(binding.rotation);
    placement.delay = binding.seconds;
    if (binding.interpolation) placement.interpolation_type = ombrixapi::InterpolationType(*binding.interpolation);
    return placement;
}

PlannedRequest to(Method method, const Target& target) { return {{.method = method, .id = target.id, .path = target.path}, target}; }
// A request that names the target by its id alone.
PlannedRequest to_id(Method method, const Target& target) { return {{.method = method, .id = target.id}, target}; }

std::string models(std::size_t count) { return std::to_string(count) + (count == 1 ? " model" : " models"); }

}  // namespace

bool needs_current_model(const BindingSettings& binding) {
    // Changing the model replaces the current one, so it needs the id even when `models` is `all`;
    // an item goes into a scene and does not need it.
    return binding.action == BindingAction::model ||
           (binding.models == BindingModels::current && binding.action != BindingAction::item);
}

bool needs_current_scene(const BindingSettings& binding) { return binding.action == BindingAction::item; }

std::vector<PlannedRequest> on_requests(const BindingSettings& binding, const Resolution& resolution,
                                        const PressContext& context) {
    std::vector<PlannedRequest> planned;
    if (!binding.action) return planned;
    const BindingAction action = *binding.action;
    if (action == BindingAction::item) {
        // One item is added per act, the first one resolved. Without a current scene or a resolved
        // item the plan stays empty.
        if (context.current_scene && !resolution.targets.empty()) {
            const Target& item = resolution.targets.front();
            // The request's id is the scene, while the target kept beside it is the item, because
            // that is what will be held on.
            planned.push_back({{.method = Method::add_item, .id = *context.current_scene, .path = item.path}, item});
        }
        return planned;
    }
    if (action == BindingAction::model) {
        // The target is put together from two sources: the id of the model shown now and the path
        // of the model to change to.
        if (context.current_model && !resolution.targets.empty())
            planned.push_back(to(Method::change_model, {*context.current_model, resolution.targets.front().path}));
        return planned;
    }
    for (const Target& target : chosen(binding, resolution, context)) {
        // The switch names every action and has no default, so a compiler can warn when a new one
        // is not handled.
        switch (action) {
        case BindingAction::expression: planned.push_back(to(Method::start_expression, target)); break;
        case BindingAction::stop_expressions: planned.push_back(to(Method::stop_all_expressions, target)); break;
        case BindingAction::motion: planned.push_back(to(Method::start_motion, target)); break;
        case BindingAction::stop_motion: planned.push_back(to(Method::stop_motion, target)); break;
        case BindingAction::color: {
            PlannedRequest request = to(Method::set_model_color, target);
            request.request.multiply = binding.multiply;
            request.request.screen = binding.screen;
            planned.push_back(std::move(request));
            break;
        }
        case BindingAction::move: {
            PlannedRequest request = to(Method::move_model, target);
            request.request.placement = placement(binding, false);
            planned.push_back(std::move(request));
            break;
        }
        case BindingAction::reset_pose: planned.push_back(to(Method::reset_pose, target)); break;
        // Item and model have returned above, and a profile sends nothing to the host.
        case BindingAction::item:
        case BindingAction::model:
        case BindingAction::profile:
            break;
        }
    }
    return planned;
}

std::vector<PlannedRequest> off_requests(const BindingSettings& binding, const std::vector<Target>& held) {
    std::vector<PlannedRequest> planned;
    if (!binding.action) return planned;
    // An empty `held` gives no requests, so turning off something that never came on sends
    // nothing.
    for (const Target& target : held) {
        switch (*binding.action) {
        case BindingAction::expression: planned.push_back(to(Method::stop_expression, target)); break;
        // The stop names the target by id alone, while stopping an expression also passes the path
        // it was started with.
        case BindingAction::motion: planned.push_back(to_id(Method::stop_motion, target)); break;
        // The id must by now be the "ItemId" from the host's answer to AddItem, put there by the
        // caller.
        case BindingAction::item: planned.push_back(to_id(Method::remove_item, target)); break;
        // Multiply and screen are left unset here, which is what clears the colour.
        case BindingAction::color: planned.push_back(to_id(Method::set_model_color, target)); break;
        case BindingAction::move: {
            PlannedRequest request = to_id(Method::move_model, target);
            // The opposite of x 0.25 with scale 2 is x -0.25 with scale 0.5, over the same
            // seconds.
            request.request.placement = placement(binding, true);
            planned.push_back(std::move(request));
            break;
        }
        // These match the actions for which has_off answers false.
        case BindingAction::stop_expressions:
        case BindingAction::stop_motion:
        case BindingAction::reset_pose:
        case BindingAction::model:
        case BindingAction::profile:
            break;
        }
    }
    return planned;
}

std::string act_text(const BindingSettings& binding, bool on, std::size_t reached) {
    if (!binding.action) return {};
    switch (*binding.action) {
    case BindingAction::expression:
        return "expression " + ombrixapi::printable_text(binding.expression) + (on ? " on " : " stopped on ") + models(reached);
    case BindingAction::stop_expressions: return "expressions stopped on " + models(reached);
    case BindingAction::motion:
        return "motion " + ombrixapi::printable_text(binding.motion) + (on ? " on " : " stopped on ") + models(reached);
    case BindingAction::stop_motion: return "motions stopped on " + models(reached);
    case BindingAction::item:
        // With nothing reached, an item named Hat reads "item Hat not added", or "item Hat not
        // removed" when turning off.
        return "item " + ombrixapi::printable_text(binding.item) + (reached == 0 ? " not" : "") + (on ? " added" : " removed");
    case BindingAction::color: return (on ? "colour set on " : "colour cleared on ") + models(reached);
    case BindingAction::move: return "moved " + models(reached) + (on ? "" : " back");
    case BindingAction::reset_pose: return "pose reset on " + models(reached);
    // on_requests plans at most one model change, so `reached` is 0 or 1 here.
    case BindingAction::model: return reached == 1 ? "model changed to " + ombrixapi::printable_text(binding.model) : "no model changed";
    case BindingAction::profile: return "profile " + ombrixapi::printable_text(binding.profile);
    }
    return {};
}

}  // namespace vorivaver
