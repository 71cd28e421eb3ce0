#pragma once
// Which parameters of the held controller a binding can take as its input: those that are
// 0 or 1, a button or a switch.

#include <string>
#include <unordered_set>

namespace vorivaver {

class Gamepad;

/// The ids the gamepad sends that are 0 or 1: defined from 0 to 1 and sent as whole numbers
/// (raw and named buttons, a set's buttons, derived parameters with `above`), unlike a
/// trigger or a battery level, which take every value between.
std::unordered_set<std::string> switch_parameter_ids(const Gamepad& gamepad);

}  // namespace vorivaver
