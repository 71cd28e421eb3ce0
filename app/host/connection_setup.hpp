#pragma once
// Bringing up a working connection to the host: wait until its plugin port answers,
// re-establish with the stored token or register anew, wait until the user enables the
// plugin, and hand over the ready client.

#include "host/host_address.hpp"
#include "files/kept_token.hpp"
#include "ombrixapi/ombrix_request.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <memory>
#include <string>

namespace vorivaver {

/// How long a host call of the set-up or of the frame loop waits for the host.
inline constexpr std::chrono::seconds GUARD_TIMEOUT{2};

/// Completes once a WebSocket connection to "ws://{host}:{port}" could be opened (it is
/// closed again at once), logging "WebSocket接続が確立しました: {uri}". The host's IPv4
/// addresses are tried first. Refused connections and other operating-system failures are
/// retried every 0.5 s without limit and without a log line; an attempt that takes longer
/// than GUARD_TIMEOUT (a peer that accepts and never answers) throws
/// ombrixapi::TimeoutError, and any other failure (a peer that does not speak WebSocket)
/// is thrown too.
boost::asio::awaitable<void> wait_for_websocket(std::string host, int port);

/// A new client, registered with the host, connected with a valid token and enabled by
/// the user. The token comes from and goes to `token` (the token file, or memory when the
/// file cannot be written). A refused stored token is discarded and replaced by a new
/// registration in the same run. Every step but RegisterPlugin (which waits for the user's
/// answer) fails with ombrixapi::TimeoutError after GUARD_TIMEOUT. Throws the failure of
/// any step.
boost::asio::awaitable<std::shared_ptr<ombrixapi::OmbrixRequest>> connect_ombrix_stage(HostAddress address,
                                                                                       std::shared_ptr<KeptToken> token);

}  // namespace vorivaver
