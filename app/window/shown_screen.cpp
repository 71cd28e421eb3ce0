#include "window/shown_screen.hpp"

#include "window/screens.hpp"
#include "gamepad/gamepad.hpp"

namespace vorivaver {

ShownScreen::ShownScreen(Canvas& screen, int host_port) : screen_(screen), host_port_(host_port) {}

void ShownScreen::connecting(const RecordedError& error) {
    if (shown_ == Screen::connecting && shown_error_ == error) return;
    showConnectingMessage(screen_, error, host_port_);
    shown_ = Screen::connecting;
    shown_error_ = error;
}

void ShownScreen::no_gamepad() {
    if (shown_ == Screen::no_gamepad) return;
    showNoGamepadMessage(screen_);
    shown_ = Screen::no_gamepad;
}

void ShownScreen::pad(const Gamepad& gamepad, bool readings_changed) {
    // Another gamepad is only ever taken after the no-gamepad screen, so an unchanged pad
    // screen is always that of this gamepad.
    if (shown_ == Screen::pad && !readings_changed && shown_power_ == gamepad.power) return;
    showPad(screen_, gamepad);
    shown_ = Screen::pad;
    shown_power_ = gamepad.power;
}

}  // namespace vorivaver
