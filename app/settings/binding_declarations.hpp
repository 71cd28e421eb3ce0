#pragma once
// The settings of buttons that drive the model, declared: [bindings] and [[binding]].
//
// A binding is outside input read whole or not at all: whatever of it is refused (a key of
// the wrong type or out of range, an unknown key, a key another action takes, a missing
// `input` or `action`) is logged with "; binding N does not act", and that binding keeps
// its place, marked refused, so that the others keep their numbers and act.

#include "bindings/binding_settings.hpp"
#include "settings/declarations.hpp"

#include <cstddef>
#include <vector>

namespace vorivaver {

/// The most [[binding]] tables read; those after are left out with one line.
inline constexpr std::size_t MAX_BINDINGS = 128;

/// [bindings]
setting::ReaderOf<BindingOptions> binding_options_declared();

/// [[binding]], with an example of each action for the template.
setting::ReaderOf<std::vector<BindingSettings>> bindings_declared();

}  // namespace vorivaver
