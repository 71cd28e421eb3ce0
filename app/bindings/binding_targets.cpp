/*
 * Looks up the names in a binding's settings among the lists the host gave, and yields the ids and
 * paths its requests will use. resolve picks a lookup by action, and each lookup walks the
 * catalogue in its own order, which becomes the order of the targets. A name found nowhere gives
 * no targets and a reason in `idle`, which keeps the binding from acting. Nothing is sent or kept
 * here: the result depends on the two arguments alone.
 */
#include "bindings/binding_targets.hpp"

#include "ombrixapi/printable_text.hpp"

namespace vorivaver {
namespace {

// The first entry that matches by either field wins, so an earlier entry's path beats a later
// entry's name. The pointer goes into `entries` and holds only while that vector is unchanged.
const ListedEntry* find_listed(const std::vector<ListedEntry>& entries, const std::string& wanted) {
    for (const ListedEntry& entry : entries) {
        if (entry.name == wanted || entry.path == wanted) return &entry;
    }
    return nullptr;
}

std::string quoted(const std::string& name) { return "\"" + ombrixapi::printable_text(name) + "\""; }

// With no model shown the targets are empty but `idle` stays unset, as no name was looked up in
// vain.
Resolution each_model(const HostCatalogue& catalogue) {
    Resolution resolution;
    for (const std::string& model : catalogue.models) resolution.targets.push_back({model, ""});
    return resolution;
}

Resolution expressions(const std::string& expression, const HostCatalogue& catalogue) {
    Resolution resolution;
    for (const std::string& model : catalogue.models) {
        const auto listed = catalogue.expressions.find(model);
        // A model without a list is passed over, not counted as a mistake: of three models of
        // which two list the name, two become targets.
        if (listed == catalogue.expressions.end()) continue;
        if (const ListedEntry* entry = find_listed(listed->second, expression)) resolution.targets.push_back({model, entry->path});
    }
    if (resolution.targets.empty()) resolution.idle = "no model lists expression " + quoted(expression);
    return resolution;
}

// `all` reaches the "Quelfa" items too, as the face buttons' motions do.
Resolution motions(const std::string& motion, BindingModels models, const HostCatalogue& catalogue) {
    Resolution resolution;
    for (const MotionOwner& owner : catalogue.motion_owners) {
        // For `current` every model that lists the motion stays a target, since which one is
        // current is only asked at the press.
        if (owner.item && models == BindingModels::current) continue;
        if (const ListedEntry* entry = find_listed(owner.motions, motion)) resolution.targets.push_back({owner.id, entry->path});
    }
    if (resolution.targets.empty()) resolution.idle = "nothing shown lists motion " + quoted(motion);
    return resolution;
}

Resolution registered(const std::string& name, const std::vector<ListedEntry>& entries, std::string_view what) {
    Resolution resolution;
    if (const ListedEntry* entry = find_listed(entries, name)) {
        resolution.targets.push_back({"", entry->path});
    } else {
        resolution.idle = "the host has no registered " + std::string(what) + " " + quoted(name);
    }
    return resolution;
}

}  // namespace

CatalogueNeeds catalogue_needs(const std::vector<BindingSettings>& bindings) {
    CatalogueNeeds needs;
    for (const BindingSettings& binding : bindings) {
        // An unset action equals none of these, so such a binding asks for no list.
        needs.expressions = needs.expressions || binding.action == BindingAction::expression;
        needs.registered_items = needs.registered_items || binding.action == BindingAction::item;
        needs.registered_models = needs.registered_models || binding.action == BindingAction::model;
    }
    return needs;
}

Resolution resolve(const BindingSettings& binding, const HostCatalogue& catalogue) {
    if (!binding.action) return {};
    switch (*binding.action) {
    case BindingAction::expression:
        return expressions(binding.expression, catalogue);
    case BindingAction::motion:
        return motions(binding.motion, binding.models, catalogue);
    // Takes every owner, items included, whatever the binding's `models` says, and leaves the path
    // empty as stopping needs only the id.
    case BindingAction::stop_motion: {
        Resolution resolution;
        for (const MotionOwner& owner : catalogue.motion_owners) resolution.targets.push_back({owner.id, ""});
        return resolution;
    }
    case BindingAction::item:
        return registered(binding.item, catalogue.registered_items, "item");
    case BindingAction::model:
        return registered(binding.model, catalogue.registered_models, "model");
    case BindingAction::stop_expressions:
    case BindingAction::color:
    case BindingAction::move:
    case BindingAction::reset_pose:
        return each_model(catalogue);
    case BindingAction::profile:
        return {};  // nothing of the host's
    }
    return {};
}

}  // namespace vorivaver
