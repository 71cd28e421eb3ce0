#pragma once
// The two sends of the bridge, each a guarded call (host_connection.hpp): the live
// parameter definitions, and a change list.

#include "host/host_connection.hpp"
#include "ombrixapi/records.hpp"

#include <boost/asio/awaitable.hpp>

#include <vector>

namespace vorivaver {

/// Inserts the definitions (InsertLiveParameters) as a guarded call; true on success.
boost::asio::awaitable<bool> safe_insert_live_parameters(HostConnection& host,
                                                         std::vector<ombrixapi::LiveParameter> live_parameters);

/// Sends the change list (SetLiveParameterValues, no model id) as a guarded call; true on success.
boost::asio::awaitable<bool> safe_set_live_parameter_values(HostConnection& host,
                                                            std::vector<ombrixapi::LiveParameterValue> values);

}  // namespace vorivaver
