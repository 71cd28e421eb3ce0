#include "settings/settings.hpp"

namespace vorivaver {

Settings with_profile(const Settings& base, const ProfileSettings* profile) {
    Settings settings = base;
    if (!profile) return settings;
    if (profile->dead_zone) settings.dead_zone = *profile->dead_zone;
    if (profile->parameters) settings.parameters = *profile->parameters;
    for (const auto& [id, shape] : profile->shape) settings.shape.insert_or_assign(id, shape);
    for (const auto& [id, derivation] : profile->derived) settings.derived.insert_or_assign(id, derivation);
    if (profile->binding) settings.binding = *profile->binding;
    return settings;
}

}  // namespace vorivaver
