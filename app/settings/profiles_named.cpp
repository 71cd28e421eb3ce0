/*
 * Checks the bindings already read from the file against its profiles and marks those that name
 * none as refused. The base list is checked first, then each profile's own, and each list is
 * paired with the file's list it came from so that a refusal can carry a line. The profiles must
 * all be read by then, since the names are looked up among them.
 */
#include "settings/profiles_named.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace vorivaver {
namespace {

// A null or non-table `table` gives null, so calls can be nested and a missing level carries
// through to the result.
const FileValue* member(const FileValue* table, std::string_view key) {
    if (!table || table->kind != FileValue::Kind::table) return nullptr;
    for (const FileValue::Entry& entry : table->entries) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

// Refuses the profile bindings of one [[binding]] list that name no profile; `list` is the
// file's list they were read from (for their lines), at `path`.
void refuse_unnamed_in(std::vector<BindingSettings>& bindings, const FileValue* list, const std::string& path,
                       const Profiles& profiles, setting::Reading& reading) {
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        BindingSettings& binding = bindings[i];
        // A binding refused earlier keeps its first reason and gets no second message.
        if (binding.action != BindingAction::profile || !binding.refused.empty() || binding.profile.empty()) continue;
        // "next" is tested before the lookup, so it is not searched for as a name.
        const bool named = binding.profile == "next" ? !profiles.empty() : profiles.find(binding.profile) != profiles.end();
        if (named) continue;
        const std::string reason = binding.profile == "next" ? "is \"next\", but the file holds no profile"
                                                             : "names no profile of the file";
        binding.refused = "profile " + reason;
        // Each binding of the file was read from its own table, in order.
        const FileValue* table = list && i < list->items.size() ? &list->items[i] : nullptr;
        const FileValue* key = member(table, "profile");
        FileValue where;
        where.line = key ? key->line : 0;
        reading.refuse(where, path + "[" + std::to_string(i + 1) + "].profile",
                       reason + "; binding " + std::to_string(i + 1) + " does not act", "");
    }
}

}  // namespace

void refuse_unnamed_profiles(const FileValue& document, Settings& settings, setting::Reading& reading) {
    refuse_unnamed_in(settings.binding, member(&document, "binding"), "binding", settings.profile, reading);
    const FileValue* profiles = member(&document, "profile");
    for (auto& [name, profile] : settings.profile) {
        if (profile.binding)
            refuse_unnamed_in(*profile.binding, member(member(profiles, name), "binding"),
                  setting::free_key_path("profile", name) + ".binding", settings.profile, reading);
    }
}

}  // namespace vorivaver
