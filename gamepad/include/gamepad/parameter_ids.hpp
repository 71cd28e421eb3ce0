#pragma once
// The live parameter ids of one joystick's inputs, formatted once when the Gamepad is made,
// so that building a frame's change list only copies short strings.

#include "gamepad/os_config.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorivaver {

/// The two ids of one input value: "Axis 3" and, where the profile names the input, "RStickX".
struct InputIds {
    std::string generic;
    std::optional<std::string> named;
    /// Whether the shaping sends that id's value (shaping.hpp), not the input's lists.
    bool generic_shaped = false;
    bool named_shaped = false;
};

/// Ids by input kind and index; a hat or ball has one entry per direction (X, Y).
struct ParameterIds {
    std::vector<InputIds> axes;
    std::vector<InputIds> buttons;
    std::vector<InputIds> hats_x;
    std::vector<InputIds> hats_y;
    std::vector<InputIds> balls_x;
    std::vector<InputIds> balls_y;
};

/// Whether `id` can be the id of an axis: "Axis {i}" (i in decimal without leading zeros)
/// or an axis name of one of the profiles ("LStickX", "RTrigger", ...).
bool is_axis_parameter_id(std::string_view id);

/// The index of the axis the profile names `name` ("LStickX"); nothing when none is.
std::optional<std::size_t> axis_named(const ParameterIds& ids, std::string_view name);

/// The ids of a joystick with the given numbers of inputs under `profile`.
ParameterIds make_parameter_ids(const oSConfig::GameControllerConfig& profile, int axes, int buttons, int hats,
                                int balls);

}  // namespace vorivaver
