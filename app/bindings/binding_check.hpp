#pragma once
// A binding as the log and the window name it, and the mistakes that keep it idle whatever
// the controller and the host: what its action lacks, or a `when` it cannot have.

#include "bindings/binding_settings.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorivaver {

/// The word the settings file uses: "press", "hold", "toggle", "long".
std::string_view when_word(BindingWhen when);
/// The word the settings file uses: "expression", "stop_expressions", ...
std::string_view action_word(BindingAction action);

/// Whether the action has something to turn off (hold and toggle need one).
bool has_off(BindingAction action);

/// "Binding 3 (PadA, hold)"; a chord as "Binding 3 (PadLeftShoulder+PadA, hold)". `number`
/// counts the file's bindings from 1. Printable whatever the ids hold.
std::string binding_name(std::size_t number, const BindingSettings& binding);

/// Why the binding can never act, as "lacks expression"; nothing when it can.
std::optional<std::string> binding_mistake(const BindingSettings& binding);

}  // namespace vorivaver
