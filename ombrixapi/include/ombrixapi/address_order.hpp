#pragma once
/// \file
/// The order in which a connection tries the addresses of a host name.

#include "ombrixapi/config.hpp"

namespace ombrixapi {

/// Which of a host name's addresses a connection tries first; it takes the first that
/// accepts. The WebSocket handshake names the host as given ("localhost:22022") either way.
enum class AddressOrder {
    /// The resolver's order ("localhost" may give ::1 before 127.0.0.1).
    as_resolved,
    /// Every IPv4 address first, then the rest, each group in the resolver's order: "localhost"
    /// reaches ::1 only when nothing listens on 127.0.0.1.
    ipv4_first,
};

}  // namespace ombrixapi
