#pragma once
// What a binding's names stand for in the host: resolved against what the host listed when
// the motion discovery ran, so that a press only has to send.

#include "bindings/binding_settings.hpp"
#include "bindings/host_catalogue.hpp"

#include <optional>
#include <string>
#include <vector>

namespace vorivaver {

/// One thing an action goes to: a model's (or "Quelfa" item's) id and the path it uses
/// there; for an item or a model to show, the path alone.
struct Target {
    std::string id;
    std::string path;

    friend bool operator==(const Target&, const Target&) = default;
};

struct Resolution {
    /// expression, motion: each object that lists the name, with its path there (for
    /// `current`, the models among them); stop_expressions, color, move, reset_pose: every
    /// model shown; stop_motion: every model and "Quelfa" item; item, model: the path.
    std::vector<Target> targets;
    /// Why the binding cannot act with what the host lists: a name that nothing lists.
    std::optional<std::string> idle;
};

/// The lists beyond the motion discovery that `bindings` need.
CatalogueNeeds catalogue_needs(const std::vector<BindingSettings>& bindings);

/// `binding`'s names looked up in `catalogue`, each by the host's "Name" or its path.
/// A binding without an action resolves to nothing.
Resolution resolve(const BindingSettings& binding, const HostCatalogue& catalogue);

}  // namespace vorivaver
