#pragma once
// What the status window shows, as far as the frame loop knows: a screen is drawn only when
// it would show something other than what the window already holds, or when the window
// system may have lost the picture (exposed, resized, shown again). A frame at rest then
// draws nothing, and the window still holds exactly the screen of the moment.

#include "language.hpp"
#include "recorded_error.hpp"
#include "window/canvas.hpp"

#include <string>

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
    /// The pad screen of `gamepad`; `readings_changed` tells whether its last read changed
    /// any reading (its power is compared here).
    void pad(const Gamepad& gamepad, bool readings_changed);

    /// A window event arrived: the next screen is drawn whatever it shows.
    void repaint() { shown_ = Screen::none; }

    /// The screens' language from the next screen on (English where the canvas cannot show
    /// Japanese).
    void set_language(Language language);
    /// Whether the window's title says that the settings file was refused.
    void set_settings_refused(bool refused);

private:
    enum class Screen { none, connecting, no_gamepad, pad };

    Canvas& screen_;
    int host_port_;
    Screen shown_ = Screen::none;
    Language language_ = Language::ja;
    bool settings_refused_ = false;
    RecordedError shown_error_;  // of the connecting screen shown
    std::string shown_power_;    // of the pad screen shown
};

}  // namespace vorivaver
