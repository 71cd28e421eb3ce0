/*
 * Gives bindings their names for the log and the window, and judges from the settings alone
 * whether one can act. binding_mistake goes through its checks in order and returns the first that
 * fails, as a phrase that can follow binding_name: "Binding 3 (PadA, hold)", then "lacks motion".
 * Later checks build on earlier ones, and binding_actions.cpp counts on them, for instance when it
 * divides by the scale.
 */
#include "bindings/binding_check.hpp"

#include "ombrixapi/printable_text.hpp"
#include "ombrixapi/records.hpp"

namespace vorivaver {

std::string_view when_word(BindingWhen when) {
    switch (when) {
    case BindingWhen::press: return "press";
    case BindingWhen::hold: return "hold";
    case BindingWhen::toggle: return "toggle";
    case BindingWhen::long_press: return "long";
    }
    return {};
}

std::string_view action_word(BindingAction action) {
    switch (action) {
    case BindingAction::expression: return "expression";
    case BindingAction::stop_expressions: return "stop_expressions";
    case BindingAction::motion: return "motion";
    case BindingAction::stop_motion: return "stop_motion";
    case BindingAction::item: return "item";
    case BindingAction::color: return "color";
    case BindingAction::move: return "move";
    case BindingAction::reset_pose: return "reset_pose";
    case BindingAction::model: return "model";
    case BindingAction::profile: return "profile";
    }
    return {};
}

// Must agree with off_requests: the actions that answer true are those it builds requests for.
bool has_off(BindingAction action) {
    switch (action) {
    case BindingAction::expression:
    case BindingAction::motion:
    case BindingAction::item:
    case BindingAction::color:
    case BindingAction::move:
        return true;
    case BindingAction::stop_expressions:
    case BindingAction::stop_motion:
    case BindingAction::reset_pose:
    case BindingAction::model:
    case BindingAction::profile:
        return false;
    }
    return false;
}

std::string binding_name(std::size_t number, const BindingSettings& binding) {
    std::string inputs = binding.with.empty() ? binding.input : binding.with + "+" + binding.input;
    return "Binding " + std::to_string(number) + " (" + ombrixapi::printable_text(inputs) + ", " + std::string(when_word(binding.when)) +
           ")";
}

std::optional<std::string> binding_mistake(const BindingSettings& binding) {
    if (binding.input.empty()) return "lacks input";
    if (!binding.action) return "lacks action";
    // The input is known to be non-empty here, so an empty `with`, meaning no chord, cannot match
    // it.
    if (binding.with == binding.input) return "has the same id as input and with";
    const BindingAction action = *binding.action;
    const auto lacks = [](std::string_view key) { return "lacks " + std::string(key); };
    // Only the field that the chosen action uses is checked; an empty motion does not matter to an
    // expression.
    if (action == BindingAction::expression && binding.expression.empty()) return lacks("expression");
    if (action == BindingAction::motion && binding.motion.empty()) return lacks("motion");
    if (action == BindingAction::item && binding.item.empty()) return lacks("item");
    if (action == BindingAction::model && binding.model.empty()) return lacks("model");
    if (action == BindingAction::profile && binding.profile.empty()) return lacks("profile");
    // Press and long pass with any action. A hold with reset_pose is refused, since its release
    // would have nothing to send.
    if ((binding.when == BindingWhen::hold || binding.when == BindingWhen::toggle) && !has_off(action))
        return std::string(action_word(action)) + " has nothing to turn off: when must be \"press\" or \"long\"";
    // One of the two colours is enough; the other may stay null.
    if (action == BindingAction::color && binding.multiply.is_null() && binding.screen.is_null())
        return "sets no colour: give multiply, screen or both";
    // At least one of the four must be given. The scale test is written as "not above 0" so that
    // it refuses NaN as well as 0 and negative numbers.
    if (action == BindingAction::move) {
        if (!binding.x && !binding.y && !binding.scale && !binding.rotation)
            return "moves nothing: give x, y, scale or rotation";
        // Its off divides by it.
        if (binding.scale && !(*binding.scale > 0.0)) return "scale must be above 0";
        // This limit holds for moves alone; longer seconds on another action pass this function.
        if (binding.seconds && *binding.seconds > MAX_MOVE_SECONDS) return "seconds must be from 0 to 10 for a move";
        // The size is in bytes, not characters, and a text of exactly MAX_BYTES is accepted.
        if (binding.interpolation && binding.interpolation->size() > ombrixapi::InterpolationType::MAX_BYTES)
            return "interpolation must be at most " + std::to_string(ombrixapi::InterpolationType::MAX_BYTES) + " bytes";
    }
    return std::nullopt;
}

}  // namespace vorivaver
