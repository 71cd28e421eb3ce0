#pragma once
// Button-triggered motions: pressing one of the four right-hand face buttons starts, on
// every model and every "Quelfa" item the host shows, each motion named like the button.
// Motions are bound by name alone, found by a motion discovery whenever the frame loop
// takes a new client or the host reports the plugin enabled again.

#include "host/host_connection.hpp"
#include "ombrixapi/records.hpp"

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
/// "Quelfa" item, one after another, each a guarded call. Bindings in the order of the
/// models, then the items, each in the order of its motions; empty after any failure.
boost::asio::awaitable<std::vector<MotionBinding>> safe_get_motions(HostConnection& host);

/// Starts every binding named `name` with StartMotion, all requests outstanding at once
/// and leaving in binding order, one 2-second bound for all of them. True when all
/// succeeded (or none was bound); false after the first failure or the time-out.
boost::asio::awaitable<bool> safe_start_motions(HostConnection& host, const std::vector<MotionBinding>& bindings,
                                                std::string_view name);

/// The motion trigger over one frame's change list: for each record in list order and
/// each motionable name in order, a record with that id and value 1 starts that name's
/// motions, while the frame loop still holds a client.
boost::asio::awaitable<void> trigger_motions(HostConnection& host, const std::vector<MotionBinding>& bindings,
                                             const std::vector<ombrixapi::LiveParameterValue>& changes);

}  // namespace vorivaver
