#pragma once
// The status window's own texts in each of its languages. The English ones say the same as
// the Japanese ones and stand at the same places.

#include "language.hpp"

#include <string_view>

namespace vorivaver {

struct ScreenTexts {
    // The connecting screen.
    std::string_view connecting;
    std::string_view things_to_check;
    std::string_view host_running;
    std::string_view port_before;    ///< the port line up to the port number
    std::string_view initial_value;  ///< after the port, when it is the host's own default
    std::string_view plugin_enabled;
    std::string_view error;
    // The no-gamepad screen.
    std::string_view no_gamepad;
    std::string_view connect_gamepad;
    // The pad screen's first two lines, before the name and the power word.
    std::string_view name;
    std::string_view power;
    /// On the pad screen while a parameter set is on: the key that shows the sets' values.
    std::string_view more_values_key;
    /// The first line of the page of the sets' values, naming the key back.
    std::string_view more_values_title;
    /// On that page when the sets turned on offer nothing for the controller held.
    std::string_view no_more_values;
    /// On that page: the key that measures the dead zone.
    std::string_view measure_key;
    /// On that page while the settings hold profiles: before the name of the one in force.
    std::string_view profile;
    /// ... or, in its place, while none is.
    std::string_view no_profile;
    /// The window's title while the settings file is refused.
    std::string_view settings_refused_title;
    /// The window's title while the dead zone is measured.
    std::string_view measuring_title;
    /// The window's title while a profile is in force, before its name.
    std::string_view profile_title;
};

const ScreenTexts& screen_texts(Language language);

}  // namespace vorivaver
