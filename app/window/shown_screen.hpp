#pragma once
// What the status window shows, as far as the frame loop knows: a screen is drawn only when
// it would show something other than what the window already holds, or when the window
// system may have lost the picture (exposed, resized, shown again). A frame at rest then
// draws nothing, and the window still holds exactly the screen of the moment.

#include "language.hpp"
#include "bindings/binding_status.hpp"
#include "recorded_error.hpp"
#include "window/canvas.hpp"
#include "window/screens.hpp"
#include "gamepad/parameter_sets.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorivaver {

class Gamepad;

class ShownScreen {
public:
    /// `host_port` is the port the connecting screen names.
    ShownScreen(Canvas& screen, int host_port);

    /// The connecting screen with `error`.
    void connecting(const RecordedError& error);
    /// The no-gamepad screen.
    void no_gamepad();
    using Clock = std::chrono::steady_clock;

    /// The pad screen of `gamepad` at `now`; `readings_changed` tells whether its last read
    /// changed any reading (its power, parameter sets and `bindings` are compared here).
    /// While a parameter set is on, a parameter is derived or shaped, a binding is in force
    /// or the settings hold profiles, the pad screen names the key to the page of those
    /// values, the bindings' states and the profile in force, and that page is shown instead
    /// once the key has been pressed. Under a redraw limit, changed readings are drawn at
    /// most once an interval: those of a call within the interval after the last drawing
    /// wait for the first call after it, which draws them whatever it is told.
    void pad(const Gamepad& gamepad, bool readings_changed, const BindingStatuses& bindings = {},
             Clock::time_point now = {});

    /// Changed readings drawn at most `per_second` times a second; 0, at every call.
    void set_redraw_limit(double per_second);

    /// The key between the pad screen and the page of the sets' values was pressed: the
    /// other one is shown from the next pad screen on. Nothing while that page has nothing.
    void toggle_page();

    /// A window event arrived: the next screen is drawn whatever it shows.
    void repaint() { shown_ = Screen::none; }

    /// The screens' language from the next screen on (English where the canvas cannot show
    /// Japanese).
    void set_language(Language language);
    /// Whether the window's title says that the settings file was refused: in the screens'
    /// language when the file chose it (`language_chosen`), else in English, which more
    /// readers of a file with a mistake can read.
    void set_settings_refused(bool refused, bool language_chosen);
    /// Whether the window's title says that the dead zone is being measured; while it is,
    /// that is what the title says.
    void set_measuring(bool measuring);
    /// The profiles: none while the settings hold no profile; else the one in force, which
    /// the page of the sets' values names and, while it is no base settings, the title too
    /// (unless the title says that the dead zone is measured or the settings file was refused).
    void set_profile(std::optional<ProfileLine> profile);

private:
    enum class Screen { none, connecting, no_gamepad, pad };

    void show_title();

    Canvas& screen_;
    int host_port_;
    Screen shown_ = Screen::none;
    Language language_ = Language::ja;
    bool settings_refused_ = false;
    bool language_chosen_ = false;
    std::optional<ProfileLine> profile_;
    std::string title_;  // the window's title as set
    bool measuring_ = false;
    RecordedError shown_error_;  // of the connecting screen shown
    std::string shown_power_;    // of the pad screen shown
    ParameterSets shown_sets_;   // of the pad screen shown
    bool shown_more_ = false;    // whether the pad screen shown has more values on the page
    std::uint64_t shown_bindings_ = 0;  // the version of the bindings' states shown
    bool sets_page_ = false;     // the sets' values instead of the inputs
    Clock::duration redraw_interval_{};  // zero without a limit
    Clock::time_point last_pad_{};       // when the pad screen was last drawn
    bool readings_pending_ = false;      // changed since then
};

}  // namespace vorivaver
