#pragma once
// The screens of the status window. Each redraws the whole screen from scratch and
// keeps nothing between calls; none fails. Each speaks `language`: Japanese by default, or
// English with the same texts at the same places (screen_texts.hpp).

#include "constants.hpp"
#include "language.hpp"
#include "bindings/binding_status.hpp"
#include "recorded_error.hpp"
#include "window/canvas.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorivaver {

class Gamepad;

/// Every character outside ASCII that the screens' own texts use: a font fit for the
/// status window provides all of them.
inline constexpr std::u32string_view SCREEN_CHARACTERS = U"あいかがくこさしせだつてでなにのまりるをんァイグゲゾッデトドパフプポムラルロン・ー中事値入初前力加効号名基定実戻接有期本測源番確続行見設認追電項";

/// "Connecting" with a list of things to check and, when a failure is recorded, "Error"
/// with its message text below (drawn even when the text is empty). The list names
/// `host_port` as the host's plugin port to check, "(初期値)" (the initial value) after it
/// only when it is the host's own default.
void showConnectingMessage(Canvas& screen, const RecordedError& error, int host_port = HOST_PORT,
                           Language language = Language::ja);

/// "No gamepad found" and a request to connect one.
void showNoGamepadMessage(Canvas& screen, Language language = Language::ja);

/// The gamepad's name and power, then one row per input (axes, buttons, hats, balls, each
/// by index) from y = 55, 20 pixels apart: its reading at x = 10 and, where the profile
/// names the input, the name at x = 200. Reads the gamepad and changes nothing. With
/// `more_values` the key to the page of the parameter sets' values is named at (200, 30).
void showPad(Canvas& screen, const Gamepad& gamepad, Language language = Language::ja, bool more_values = false);

/// The profile in force as the page of the sets' values names it, while the settings hold any.
struct ProfileLine {
    std::optional<std::string> in_force;  ///< its name as shown; none: the base settings

    friend bool operator==(const ProfileLine&, const ProfileLine&) = default;
};

/// The page of the parameter sets' values: its title naming the key back to the pad screen,
/// the gamepad's name with the key of the dead zone measure at (200, 30), then, from
/// y = 55, 20 pixels apart: when `profile` is given, the profile in force across the page
/// ("Profile: Aster", or "Profile: none (base settings)"), then in two columns (x = 10,
/// then x = 200) "{id}: {value}" for each value of the sets turned on, then of each derived
/// and shaped parameter, as sent. Reals with three decimals. Sets turned on that offer no
/// value for this gamepad say so in the first of those rows. With bindings, the values'
/// columns share the rows evenly, and each binding follows on a row of its own across the
/// page: "{name}: on", "off", "idle" or "refused", with its last error or why; those that
/// do not fit are counted on the last row.
void showParameterSets(Canvas& screen, const Gamepad& gamepad, Language language = Language::ja,
                       const std::vector<BindingStatus>& bindings = {},
                       const std::optional<ProfileLine>& profile = std::nullopt);

}  // namespace vorivaver
