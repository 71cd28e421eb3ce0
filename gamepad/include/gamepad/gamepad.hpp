#pragma once
// Gamepad: one opened game controller, its current and previous readings and its profile,
// and the lists the plugin sends to the host: the live parameter definitions of every
// input, the values that changed at the last `update()`, and the values of every input
// (as read, or at rest).
//
// Every input is published under a generic id ("Axis 0", "Button 3", "HatX 0", "BallY 1")
// and, where the controller's profile names it, under that name too ("LStickX",
// "RButtonTop", "DpadX"); both carry the same value.
//
// The parameter sets turned on (parameter_sets.hpp) follow the raw inputs in every list,
// in the order standard, sticks, battery, motion; the derived parameters follow them, and the
// shaped ones come last in the value lists (shaping.hpp).

#include "gamepad/battery_parameters.hpp"
#include "gamepad/dead_zones.hpp"
#include "gamepad/joystick_reader.hpp"
#include "gamepad/motion_parameters.hpp"
#include "gamepad/os_config.hpp"
#include "gamepad/parameter_ids.hpp"
#include "gamepad/parameter_sets.hpp"
#include "gamepad/shaping.hpp"
#include "gamepad/standard_parameters.hpp"
#include "gamepad/stick_parameters.hpp"
#include "ombrixapi/records.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorivaver {

/// A hat position (x: -1 left, 1 right; y: -1 down, 1 up) or a ball's motion (dx, dy).
using IntPair = std::pair<int, int>;

class Gamepad {
public:
    /// Reads name, GUID and power, then all axes, buttons, hats and balls; the previous
    /// readings start absent, so the first change list holds every input. Every definition
    /// carries `parameter_group` as its "Group". The joystick is released when the Gamepad
    /// goes. Throws std::invalid_argument for a null reader.
    Gamepad(std::unique_ptr<JoystickReader> joystick, std::string parameter_group);

    /// Re-reads power, keeps the current readings as the previous ones, reads all inputs.
    void update();

    /// Whether an update could find changes although no input of the controller changed
    /// since the last one: a ball moved at the last read (it reads (0, 0) next), dead zones,
    /// sets or shapes were set since, a ramp is on its way, or the motion set is on (its
    /// smoothing settles over frames). While false, an update with no input changed finds
    /// nothing new and can be left out.
    bool still_moving() const;

    /// The dead zones of the axes, from the next read on (none until set): the axis
    /// readings, and with them both ids of each axis, carry the zoned value.
    void set_dead_zones(DeadZones zones);

    /// Turns parameter sets on or off (none is on until set). A set turned on finds what
    /// the controller has at once (a log line says what it lacks) and is read at once, its
    /// values in the next lists; returns the values at rest of the sets turned off, which
    /// leave every list (a shaped one at its shaped rest), and what the shaping, planned
    /// anew, lets go (see set_shaping).
    std::vector<ombrixapi::LiveParameterValue> set_parameter_sets(ParameterSets sets);
    const ParameterSets& parameter_sets() const { return sets_; }
    /// The current values of the sets' parameters, in list order (a shaped one as sent).
    std::vector<ombrixapi::LiveParameterValue> parameter_set_values() const;

    /// Shapes and derived parameters (none until set), from the next lists on: planned for
    /// what the controller offers now (a log line for each that cannot apply), and again
    /// whenever the sets change. A ramp moves one step a frame of `frame`. Returns what the
    /// host should get for what left: derived parameters at rest, ids no longer shaped at
    /// their value without a shape.
    std::vector<ombrixapi::LiveParameterValue> set_shaping(ShapingSettings shaping, std::chrono::duration<double> frame);
    const ShapingSettings& shaping() const { return shaping_settings_; }
    /// What a page of values shows beside the sets' (parameter_set_values): the derived
    /// parameters' values and those of the shaped raw inputs, as sent.
    std::vector<ombrixapi::LiveParameterValue> shaped_parameter_values() const;
    /// Whether any parameter is derived or shaped.
    bool has_shaped_parameters() const { return shaping_.most_records() > 0; }

    /// The definitions of every input: named ones first, then generic ones; within each,
    /// axes, buttons, hats (X then Y), balls (X then Y). The Gamepad's group, Base 0, Max 1,
    /// Min -1 (0 for buttons), Repeat false. Then those of the sets turned on, with their
    /// ranges, then the derived parameters'. A shaped one has its shaped range and rest.
    std::vector<ombrixapi::LiveParameter> live_parameters() const;

    /// The values of the inputs whose reading differs from the previous one: axes, hats,
    /// buttons, balls (in that order), each generic id then its named id. A changed hat or
    /// ball sends both directions. Axis values are reals, the others integers. Then the
    /// sets' and the derived parameters' changes, then those of the shaped ids (reals). Changes
    /// nothing: without an update() between them, two calls return equal lists.
    std::vector<ombrixapi::LiveParameterValue> updated_live_parameter_values() const;

    /// The motion-starting face buttons (oSConfig::MOTIONABLE_BUTTONS) as read, as the change
    /// list carries them without shapes ({name, 1} pressed, {name, 0} released, by button
    /// index): all of them, or with `changed_only` those whose reading changed at the last
    /// update. Motions follow the press itself, whatever a shape makes of the value sent.
    std::vector<ombrixapi::LiveParameterValue> motionable_readings(bool changed_only) const;

    /// The current reading of every input, in the order and form of the change list: what
    /// a host that has just received the definitions needs to hold the controller's state.
    std::vector<ombrixapi::LiveParameterValue> live_parameter_values() const;

    /// Every input at rest (axes 0.0, buttons 0, hats and balls 0 and 0; a shaped one at
    /// its Base), in the order and form of the change list: what the host should hold once
    /// the controller is gone.
    std::vector<ombrixapi::LiveParameterValue> resting_live_parameter_values() const;

    std::unique_ptr<JoystickReader> js;  ///< every reading comes from it; held for the Gamepad's life
    std::string name;                    ///< as SDL reports it; read once
    std::string guid;                    ///< SDL's text form; read once
    std::string power;                   ///< the lower-case SDL power word; re-read by update()
    std::vector<double> axis;            ///< -1..1, 0 when centred (see scale_axis)
    std::vector<int> btns;               ///< 0 released, 1 pressed
    std::vector<IntPair> hats;           ///< (x, y) positions
    std::vector<IntPair> balls;          ///< (dx, dy) since the previous read
    /// The readings the last update() replaced; absent (nullopt) until the first update().
    std::vector<std::optional<double>> preAxis;
    std::vector<std::optional<int>> preBtns;
    std::vector<std::optional<IntPair>> preHats;
    std::vector<std::optional<IntPair>> preBalls;
    const oSConfig::GameControllerConfig& config;  ///< chosen by `name` at construction, fixed
    const std::string parameter_group;             ///< the "Group" of every definition

private:
    /// Reads every input into the current readings; the counts are asked of the joystick.
    void read_inputs();
    /// Which zone each axis gets, and which axes pair up as a stick, for the axes read.
    void plan_dead_zones();
    void apply_dead_zones();
    /// Reads the sets turned on; `keep_previous` first keeps their values as the previous ones.
    void read_sets(bool keep_previous);
    /// A stick as the sticks set takes it: the profile's pair, else the standard layout's.
    std::optional<StickReading> stick(bool left) const;
    /// Each set's list in list order, null for a set that is off.
    std::array<const ParameterList*, 4> set_lists() const;
    std::array<ParameterList*, 4> set_lists();

    /// The controller's parameter (raw or a set's) of that id.
    std::optional<KnownParameter> find_parameter(std::string_view id);
    /// A parameter's current value before its shape.
    double unshaped_value(const ParameterRef& ref) const;
    /// Plans the shaping anew for the parameters there are now; what left, as set_shaping.
    /// Without `settings_changed`, only mistakes the plan before did not meet are logged.
    std::vector<ombrixapi::LiveParameterValue> plan_shaping(bool settings_changed);

    // One axis's zone; an axis with a partner is zoned together with it as a stick.
    struct AxisZone {
        double zone = 0.0;
        std::optional<std::size_t> partner;
    };

    bool set_since_read_ = false;  // dead zones, sets or shapes set since the last update
    ParameterIds ids_;
    DeadZones dead_zones_;
    std::vector<AxisZone> axis_zones_;
    ParameterSets sets_;
    std::optional<StandardParameters> standard_;
    std::optional<StickParameters> sticks_;
    std::optional<BatteryParameters> battery_;
    std::optional<MotionParameters> motion_;
    ShapingSettings shaping_settings_;
    double frame_seconds_ = 0.0;
    Shaping shaping_;
};

}  // namespace vorivaver
