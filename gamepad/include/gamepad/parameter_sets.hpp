#pragma once
// The sets of parameters a Gamepad can offer beyond its joystick's raw inputs. Each is off
// unless the user turns it on, so that a Gamepad by default sends only the raw inputs.

namespace vorivaver {

struct ParameterSets {
    /// The standard layout's names from SDL's game controller mapping ("PadA", "PadLeftX", ...).
    bool standard = false;
    /// Each stick's direction and strength ("LStickAngle", "LStickStrength", ...).
    bool sticks = false;
    /// The battery level ("Battery").
    bool battery = false;
    /// Tilt and turn rate from the motion sensors, and the touchpad ("PadTiltX", "PadTouchX", ...).
    bool motion = false;

    bool any() const { return standard || sticks || battery || motion; }

    friend bool operator==(const ParameterSets&, const ParameterSets&) = default;
};

}  // namespace vorivaver
