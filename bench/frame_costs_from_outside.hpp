#pragma once
// The real vorivaver's frames, measured from outside: the program in a process of its own
// against ombrix-stage-sim, SDL's dummy video driver, a virtual joystick put into it
// (moving_pad_preload.cpp), set against the bare loops of bare_frame_loop.cpp. Every loop
// runs at the same time as the others, so that they meet the same machine, and each
// frame's cost is the nanosecond run time of the process's threads (the kernel's
// schedstat) over the frames it counted.

#include <string>
#include <vector>

namespace bench {

/// Measures and prints the cost of a frame of each of `programs` (vorivavers: this build and
/// an older one, say, all in the same windows) at rest, moving, and on a 16-button pad with
/// every input moving, against the floor and the limit, and their ratios; then each
/// program's peak memory and how soon it shows a host that went away.
void measure_frame_costs_from_outside(const std::vector<std::string>& programs);

/// Measures and prints the cost of a frame of `program` at rest with the settings file
/// `settings` against the same program at rest with the settings file it writes when there
/// is none (every setting at its default), in the same windows, and their ratio against
/// `goal`. The program with settings is measured once it has logged `taken` (the line that
/// shows the settings act).
void measure_settings_at_rest(const std::string& program, const std::string& title, const std::string& settings,
                              const std::string& taken, double goal);

}  // namespace bench
