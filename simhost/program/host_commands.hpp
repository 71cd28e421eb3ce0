#pragma once
// What a line typed on ombrix-stage-sim's console asks of the host: "enable" and
// "disable" as the simulated user's switch, "select MODEL_ID" to select a model (what
// GetCurrentModelId answers), "select" alone to list the models shown.

#include "simhost/simulated_host.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace simhost::program {

/// Carries out `line` on `host`. What the console has to tell the user goes to `say`, a
/// line at a time; the host logs a selection itself.
void carry_out_command(SimulatedHost& host, const std::string& line, const std::function<void(std::string_view)>& say);

}  // namespace simhost::program
