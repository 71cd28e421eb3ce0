#include "window/shown_screen.hpp"

#include "constants.hpp"
#include "window/screen_texts.hpp"
#include "window/screens.hpp"
#include "gamepad/gamepad.hpp"

namespace vorivaver {

ShownScreen::ShownScreen(Canvas& screen, int host_port)
    : screen_(screen),
      host_port_(host_port),
      language_(screen.shows_japanese() ? Language::ja : Language::en),
      title_(APP_NAME) {}

void ShownScreen::set_language(Language language) {
    if (!screen_.shows_japanese()) language = Language::en;
    if (language == language_) return;
    language_ = language;
    repaint();
    show_title();
}

void ShownScreen::set_settings_refused(bool refused, bool language_chosen) {
    settings_refused_ = refused;
    language_chosen_ = language_chosen;
    show_title();
}

void ShownScreen::set_measuring(bool measuring) {
    if (measuring == measuring_) return;
    measuring_ = measuring;
    show_title();
}

void ShownScreen::set_profile(std::optional<ProfileLine> profile) {
    if (profile == profile_) return;
    profile_ = std::move(profile);
    if (shown_ == Screen::pad) repaint();
    show_title();
}

void ShownScreen::show_title() {
    std::string title(APP_NAME);
    if (measuring_) {
        title = screen_texts(language_).measuring_title;
    } else if (settings_refused_) {
        title = screen_texts(language_chosen_ ? language_ : Language::en).settings_refused_title;
    } else if (profile_ && profile_->in_force) {
        title = std::string(screen_texts(language_).profile_title) + *profile_->in_force;
    }
    if (title == title_) return;
    title_ = std::move(title);
    screen_.set_title(title_);
}

void ShownScreen::connecting(const RecordedError& error) {
    if (shown_ == Screen::connecting && shown_error_ == error) return;
    showConnectingMessage(screen_, error, host_port_, language_);
    shown_ = Screen::connecting;
    shown_error_ = error;
}

void ShownScreen::no_gamepad() {
    if (shown_ == Screen::no_gamepad) return;
    showNoGamepadMessage(screen_, language_);
    shown_ = Screen::no_gamepad;
}

void ShownScreen::set_redraw_limit(double per_second) {
    redraw_interval_ = per_second > 0.0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / per_second))
                                        : Clock::duration::zero();
}

void ShownScreen::pad(const Gamepad& gamepad, bool readings_changed, const BindingStatuses& bindings,
                      Clock::time_point now) {
    // Another gamepad is only ever taken after the no-gamepad screen, so an unchanged pad
    // screen is always that of this gamepad.
    const ParameterSets& sets = gamepad.parameter_sets();
    const bool more = sets.any() || gamepad.has_shaped_parameters() || !bindings.bindings.empty() || profile_.has_value();
    const bool same_screen = shown_ == Screen::pad && shown_power_ == gamepad.power && shown_sets_ == sets &&
                             shown_more_ == more && shown_bindings_ == bindings.version;
    readings_pending_ = readings_pending_ || readings_changed;
    if (same_screen && !readings_pending_) return;
    // Readings wait for the interval's end; anything else is drawn at once, readings and all.
    if (same_screen && now < last_pad_ + redraw_interval_) return;
    readings_pending_ = false;
    last_pad_ = now;
    if (!more) sets_page_ = false;
    if (sets_page_) {
        showParameterSets(screen_, gamepad, language_, bindings.bindings, profile_);
    } else {
        showPad(screen_, gamepad, language_, more);
    }
    shown_ = Screen::pad;
    shown_power_ = gamepad.power;
    shown_sets_ = sets;
    shown_more_ = more;
    shown_bindings_ = bindings.version;
}

void ShownScreen::toggle_page() {
    if (!shown_more_) return;
    sets_page_ = !sets_page_;
    repaint();
}

}  // namespace vorivaver
