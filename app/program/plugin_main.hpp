#pragma once
// The plugin as the program runs it: the status window and the frame loop.

#include "host/host_address.hpp"

#include <boost/asio/awaitable.hpp>

namespace vorivaver {

/// Starts the settings file in the data folder (writing its template when missing), sets up
/// the status window (starting SDL), then runs a FrameLoop against the host at `host` (by
/// default `localhost:22022`) with those settings until the window is closed. Throws
/// StatusWindowError when the window cannot be set up.
boost::asio::awaitable<void> main(HostAddress host = {});

}  // namespace vorivaver
