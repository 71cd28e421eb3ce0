#pragma once
// What the user sets for buttons that drive the model: the [bindings] table (timings and the
// face-button motions) and one [[binding]] table per binding. Plain values, compared whole:
// a binding that changes in any key counts as another binding.

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vorivaver {

/// When a binding acts on its input.
enum class BindingWhen {
    press,       ///< once, at the press
    hold,        ///< on at the press, off at the release
    toggle,      ///< on at one press, off at the next
    long_press,  ///< once, when the input has been held `long_press` seconds ("long")
};

/// What a binding does; see bindings.hpp for what "on" and "off" send for each.
enum class BindingAction {
    expression,
    stop_expressions,
    motion,
    stop_motion,
    item,
    color,
    move,
    reset_pose,
    model,
    profile,  ///< a profile of the settings put in force by hand; nothing sent to the host
};

/// Which models an action goes to.
enum class BindingModels {
    all,      ///< every model shown (for motions, the "Quelfa" items too)
    current,  ///< the model the host selected last, asked at each press
};

/// The shortest and longest `long_press`, in seconds.
inline constexpr double MIN_LONG_PRESS = 0.15;
inline constexpr double MAX_LONG_PRESS = 3.0;
/// The longest `cooldown`, in seconds.
inline constexpr double MAX_COOLDOWN = 10.0;
/// The longest time an expression started by a press is kept on, in seconds.
inline constexpr double MAX_EXPRESSION_SECONDS = 600.0;
/// The longest "Delay" of a move, in seconds.
inline constexpr double MAX_MOVE_SECONDS = 10.0;

/// [bindings]
struct BindingOptions {
    /// Whether a press of a right-hand face button ("RButtonTop", ...) starts every motion
    /// named like it.
    bool face_button_motions = true;
    /// How long, in seconds, a press must be held to count as a long press.
    double long_press = 0.5;

    friend bool operator==(const BindingOptions&, const BindingOptions&) = default;
};

/// One [[binding]].
struct BindingSettings {
    /// A 0-or-1 parameter the plugin sends: a button ("Button 3", "RButtonTop", "PadA") or a
    /// derived parameter with `above`. Empty: not given.
    std::string input;
    /// Another such parameter that must be held at the press too (a chord); empty: none.
    std::string with;
    BindingWhen when = BindingWhen::press;
    /// Empty: not given.
    std::optional<BindingAction> action;
    /// The name of what the action works on, by the host's "Name" or path, each for its own
    /// action; empty: not given.
    std::string expression;
    std::string motion;
    std::string item;
    std::string model;
    /// A profile's name, or "next"; empty: not given.
    std::string profile;
    BindingModels models = BindingModels::all;
    /// The binding acts at most once in this many seconds.
    double cooldown = 0.25;
    /// An expression with `press` or `long`: stopped after this many seconds (none: stays on).
    /// A move: its "Delay".
    std::optional<double> seconds;
    /// A colour: the host's "MultiplyColor" and "ScreenColor" as sent; null: not given.
    boost::json::value multiply;
    boost::json::value screen;
    /// A move, relative to where the model is: "PositionX", "PositionY", "Scale" (a factor)
    /// and "Rotation" (degrees); none: not given (sent as null).
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> scale;
    std::optional<double> rotation;
    /// A move's "InterpolationType", the host's name of one.
    std::optional<std::string> interpolation;
    /// What the settings file had wrong in this binding, which then never acts (its reading
    /// logged it); empty when nothing.
    std::string refused;

    friend bool operator==(const BindingSettings&, const BindingSettings&) = default;
};

}  // namespace vorivaver
