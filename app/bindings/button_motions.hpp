#pragma once
// Button-triggered motions: pressing one of the four right-hand face buttons starts, on
// every model and every "Quelfa" item the host shows, each motion named like the button.
// Motions are bound by name alone, found by a motion discovery whenever the frame loop
// takes a new client or the host reports the plugin enabled again. The discovery lists
// every motion of every such object, which motion bindings name too.

#include "bindings/host_catalogue.hpp"
#include "host/host_connection.hpp"

#include <boost/asio/awaitable.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace vorivaver {

/// One startable motion: its owner (a "ModelId", or the "ItemId" of a "Quelfa" item), its
/// "MotionPath" as the host listed it, and the motionable name its "Name" equals.
struct MotionBinding {
    std::string objId;
    std::string motionPath;
    std::string motionName;

    friend bool operator==(const MotionBinding&, const MotionBinding&) = default;
};

/// The motion discovery: GetModels, GetMotions per model, GetItems, GetMotions per
/// "Quelfa" item, one after another, each a guarded call. Fills the catalogue's `models`
/// and `motion_owners` (the models, then the items, each with its motions in order); empty
/// after any failure.
boost::asio::awaitable<HostCatalogue> safe_list_motions(HostConnection& host);

/// The motions bound to the face buttons: in the order of the owners, each in the order of
/// its motions.
std::vector<MotionBinding> motion_bindings(const HostCatalogue& catalogue);

/// Starts every binding named `name` with StartMotion, all requests outstanding at once
/// and leaving in binding order, one 2-second bound for all of them. True when all
/// succeeded (or none was bound); false after the first failure or the time-out.
boost::asio::awaitable<bool> safe_start_motions(HostConnection& host, const std::vector<MotionBinding>& bindings,
                                                std::string_view name);

}  // namespace vorivaver
