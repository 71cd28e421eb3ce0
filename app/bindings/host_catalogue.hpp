#pragma once
// What the host lists that bindings name: the models shown, every model and "Quelfa" item
// with its motions (the motion discovery, button_motions.hpp), and, where bindings need
// them, each model's expressions and the registered items and models.

#include "host/host_connection.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorivaver {

/// One entry of a host's list: its "Name" and its path ("MotionPath", "ExpressionPath",
/// "ItemPath" or "ModelPath"), each empty where the host gave no text.
struct ListedEntry {
    std::string name;
    std::string path;

    friend bool operator==(const ListedEntry&, const ListedEntry&) = default;
};

/// A shown model, or a "Quelfa" item, with its motions as GetMotions listed them.
struct MotionOwner {
    std::string id;  ///< its "ModelId", or the item's "ItemId"
    bool item = false;
    std::vector<ListedEntry> motions;

    friend bool operator==(const MotionOwner&, const MotionOwner&) = default;
};

struct HostCatalogue {
    std::vector<std::string> models;         ///< the "ModelId" of each model shown, in order
    std::vector<MotionOwner> motion_owners;  ///< the models, then the "Quelfa" items, in order
    std::map<std::string, std::vector<ListedEntry>> expressions;  ///< by "ModelId"
    std::vector<ListedEntry> registered_items;
    std::vector<ListedEntry> registered_models;
};

/// Which of the lists beyond the motion discovery bindings need.
struct CatalogueNeeds {
    bool expressions = false;
    bool registered_items = false;
    bool registered_models = false;

    bool any() const { return expressions || registered_items || registered_models; }
};

/// The entries of a host's list (each an object, with "Name" and `path_key`); nothing of
/// a value that is no list.
std::vector<ListedEntry> listed_entries(const boost::json::value& list, std::string_view path_key);

/// A text member of a list entry; empty where the entry has none.
std::string_view text_member(const boost::json::value& entry, std::string_view key);

/// Asks for what `needs` names beyond `catalogue`'s models (GetExpressions for each model,
/// GetRegisteredItems, GetRegisteredModels), all at once, and returns `catalogue` with them.
/// A list the host refuses stays empty, with a log line; nothing after a failed guarded call.
boost::asio::awaitable<std::optional<HostCatalogue>> safe_complete_catalogue(HostConnection& host,
                                                                             HostCatalogue catalogue,
                                                                             CatalogueNeeds needs);

}  // namespace vorivaver
