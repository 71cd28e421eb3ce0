#pragma once
// Which profile of the settings is in force: the first, in the file's order, that names the
// host's current model by its "ModelId", "Name" or "ModelPath"; else none (the base
// settings). A choice by hand (a profile's name, or the next one round the profiles and
// the base settings) holds until the current model changes. Knows nothing of the host: the
// current model is told to it.

#include "settings/settings.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorivaver {

/// The host's current model, as its list of models names it; a text the host left out is empty.
struct CurrentModel {
    std::string id;    ///< "ModelId"
    std::string name;  ///< "Name"
    std::string path;  ///< "ModelPath"

    friend bool operator==(const CurrentModel&, const CurrentModel&) = default;
};

/// Whether `profile` names `model`.
bool names_model(const ProfileSettings& profile, const CurrentModel& model);

class ProfileChoice {
public:
    /// The profiles of the settings in force. A profile chosen by hand stays chosen while
    /// one of that name is there.
    void set_profiles(const Profiles& profiles);
    /// The host's current model; nothing while it is not known.
    void set_model(std::optional<CurrentModel> model);
    /// By hand: the profile `name`, or "next" (after the last profile, the base settings;
    /// after those, the first profile). False, choosing nothing, when no profile has that name.
    bool choose(std::string_view name);

    /// The profile in force, with its name; nothing while the base settings are.
    const Profiles::value_type* in_force() const;
    const Profiles& profiles() const { return profiles_; }
    const std::optional<CurrentModel>& model() const { return model_; }
    /// Whether the profile in force was chosen by hand.
    bool by_hand() const { return hand_.has_value(); }

private:
    // A profile's place in the list, or the base settings (nothing).
    using Place = std::optional<std::size_t>;
    Place place_of(const std::optional<std::string>& name) const;
    Place matching() const;

    Profiles profiles_;
    std::optional<CurrentModel> model_;
    std::optional<std::optional<std::string>> hand_;  // the name chosen by hand; an empty one: the base settings
    Place in_force_;
};

}  // namespace vorivaver
