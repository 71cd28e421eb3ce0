#pragma once
// Bringing up a working connection to the host: wait until its plugin port answers,
// re-establish with the stored token or register anew, wait until the user enables the
// plugin, and hand over the ready client.

#include "host/host_address.hpp"
#include "ombrixapi/ombrix_request.hpp"

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <string>

namespace vorivaver {

/// Completes once a WebSocket connection to "ws://{host}:{port}" could be opened (it is
/// closed again at once), logging "WebSocket接続が確立しました: {uri}". Refused connections
/// and other operating-system failures are retried every 0.5 s without limit and without
/// a log line; any other failure (a peer that does not speak WebSocket) is thrown.
boost::asio::awaitable<void> wait_for_websocket(std::string host, int port);

/// A new client, registered with the host, connected with a valid token and enabled by
/// the user. A refused stored token is deleted and replaced by a new registration in the
/// same run. Throws the failure of any other step.
boost::asio::awaitable<std::shared_ptr<ombrixapi::OmbrixRequest>> connect_ombrix_stage(HostAddress address = {});

}  // namespace vorivaver
