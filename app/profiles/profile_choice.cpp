#include "profiles/profile_choice.hpp"

#include <algorithm>

namespace vorivaver {

bool names_model(const ProfileSettings& profile, const CurrentModel& model) {
    // A text the host left out names nothing, whatever the list holds.
    return std::any_of(profile.models.begin(), profile.models.end(), [&model](const std::string& named) {
        return !named.empty() && (named == model.id || named == model.name || named == model.path);
    });
}

void ProfileChoice::set_profiles(const Profiles& profiles) {
    profiles_ = profiles;
    if (hand_ && *hand_ && !place_of(*hand_)) hand_.reset();  // the profile chosen is gone
    in_force_ = hand_ ? place_of(*hand_) : matching();
}

void ProfileChoice::set_model(std::optional<CurrentModel> model) {
    if (model == model_) return;
    model_ = std::move(model);
    hand_.reset();
    in_force_ = matching();
}

bool ProfileChoice::choose(std::string_view name) {
    std::optional<std::string> chosen;
    if (name == "next") {
        const std::size_t next = in_force_ ? *in_force_ + 1 : 0;
        if (next < profiles_.size()) chosen = profiles_[next].first;
    } else {
        const auto found = profiles_.find(name);
        if (found == profiles_.end()) return false;
        chosen = found->first;
    }
    hand_ = chosen;
    in_force_ = place_of(chosen);
    return true;
}

const Profiles::value_type* ProfileChoice::in_force() const { return in_force_ ? &profiles_[*in_force_] : nullptr; }

ProfileChoice::Place ProfileChoice::place_of(const std::optional<std::string>& name) const {
    if (!name) return std::nullopt;
    const auto found = profiles_.find(*name);
    if (found == profiles_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - profiles_.begin());
}

ProfileChoice::Place ProfileChoice::matching() const {
    if (!model_) return std::nullopt;
    for (std::size_t i = 0; i < profiles_.size(); ++i) {
        if (names_model(profiles_[i].second, *model_)) return i;
    }
    return std::nullopt;
}

}  // namespace vorivaver
