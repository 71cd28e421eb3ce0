#pragma once
// Bindings in the running frame loop, in this process against a simulated host on a thread
// of its own and a virtual Xbox pad:
//  - a bound button (an expression on its press): the time from the press to its
//    StartExpression on the wire against the time to its change list on the wire, over 300
//    presses at random moments, medians;
//  - this thread's CPU a frame at rest with 30 bindings against none, in interleaved
//    repetitions of 500 frames, the median of the repetitions' own ratios.

namespace bench {

void measure_bound_buttons();

}  // namespace bench
