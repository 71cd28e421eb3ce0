#pragma once
// Where the plugin looks for the host.

#include "constants.hpp"

#include <string>

namespace vorivaver {

/// Where the host listens: the defaults, or the port given on the command line; tests
/// point elsewhere.
struct HostAddress {
    std::string host{HOST_NAME};
    int port = HOST_PORT;
};

}  // namespace vorivaver
