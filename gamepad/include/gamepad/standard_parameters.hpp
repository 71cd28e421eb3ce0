#pragma once
// The standard set: the controller's inputs under the names of SDL's standard layout
// ("PadA" is the bottom face button, wherever the controller numbers it), read through
// the game controller mapping SDL has for it. Only the inputs the mapping binds to inputs
// the joystick has become parameters.

#include "gamepad/joystick_reader.hpp"
#include "gamepad/parameter_list.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace vorivaver {

/// A stick of the standard layout, dead-zoned by `zone` (see dead_zone_stick), X right and
/// Y down as SDL gives them; nothing when the mapping lacks either axis.
std::optional<std::pair<double, double>> standard_stick(const JoystickReader& reader, SDL_GameControllerAxis x_axis,
                                                        SDL_GameControllerAxis y_axis, double zone);

class StandardParameters {
public:
    /// Opens the reader's standard layout; without a mapping, logs one line and offers nothing.
    explicit StandardParameters(JoystickReader& reader);

    /// Reads every parameter; the sticks are dead-zoned by `stick_zone`. An axis whose stick
    /// partner the mapping lacks is zoned alone.
    void read(double stick_zone);

    ParameterList& list() { return list_; }
    const ParameterList& list() const { return list_; }

private:
    struct Input {
        enum class Kind { stick_x, stick_y, trigger, button } kind;
        int sdl;  // the SDL axis or button
    };

    JoystickReader& reader_;
    std::vector<Input> inputs_;  // one per parameter of list_
    ParameterList list_;
};

}  // namespace vorivaver
