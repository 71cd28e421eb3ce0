#include "gamepad/parameter_ids.hpp"

#include <string_view>

namespace vorivaver {

namespace {

using Profile = oSConfig::GameControllerConfig;
using Lookup = std::optional<std::string_view> (Profile::*)(int) const;

std::string generic_id(std::string_view prefix, int index) {
    std::string id(prefix);
    id += ' ';
    id += std::to_string(index);
    return id;
}

std::optional<std::string> named_id(const Profile& profile, Lookup lookup, int index, std::string_view suffix) {
    const std::optional<std::string_view> name = (profile.*lookup)(index);
    if (!name) return std::nullopt;
    std::string id(*name);
    id += suffix;
    return id;
}

std::vector<InputIds> ids_of(const Profile& profile, Lookup lookup, int count, std::string_view generic_prefix,
                             std::string_view named_suffix) {
    std::vector<InputIds> ids;
    ids.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ids.push_back({generic_id(generic_prefix, i), named_id(profile, lookup, i, named_suffix)});
    }
    return ids;
}

}  // namespace

ParameterIds make_parameter_ids(const Profile& profile, int axes, int buttons, int hats, int balls) {
    return {
        .axes = ids_of(profile, &Profile::named_axis, axes, "Axis", ""),
        .buttons = ids_of(profile, &Profile::named_button, buttons, "Button", ""),
        .hats_x = ids_of(profile, &Profile::named_hat, hats, "HatX", "X"),
        .hats_y = ids_of(profile, &Profile::named_hat, hats, "HatY", "Y"),
        .balls_x = ids_of(profile, &Profile::named_ball, balls, "BallX", "X"),
        .balls_y = ids_of(profile, &Profile::named_ball, balls, "BallY", "Y"),
    };
}

std::optional<std::size_t> axis_named(const ParameterIds& ids, std::string_view name) {
    for (std::size_t i = 0; i < ids.axes.size(); ++i)
        if (ids.axes[i].named == name) return i;
    return std::nullopt;
}

bool is_axis_parameter_id(std::string_view id) {
    constexpr std::string_view GENERIC = "Axis ";
    if (id.starts_with(GENERIC)) {
        const std::string_view index = id.substr(GENERIC.size());
        // SDL numbers axes with an int; ten digits would already be past its range.
        return !index.empty() && index.size() < 10 && (index == "0" || index.front() != '0') &&
               index.find_first_not_of("0123456789") == std::string_view::npos;
    }
    for (const Profile* profile : {&oSConfig::NintendoSwitchProControllerConfig, &oSConfig::XboxControllerConfig,
                                   &oSConfig::PS4ControllerConfig, &oSConfig::PS5ControllerConfig}) {
        for (const std::string_view name : profile->AXIS_NAME)
            if (name == id) return true;
    }
    return false;
}

}  // namespace vorivaver
