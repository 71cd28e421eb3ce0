#pragma once
// Sending the requests of bindings: all at once, one guarded wait for all of them, where
// the host's refusal of one request is that request's outcome and the connection is kept.
// Anything else that goes wrong (the 2-second bound passing, a lost connection, a reply
// the client cannot read) is a failed guarded call as every other call of the loop.

#include "bindings/binding_requests.hpp"
#include "host/host_connection.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vorivaver {

/// What became of one request.
struct RequestOutcome {
    bool taken = false;         ///< the host carried it out
    boost::json::value result;  ///< what send_binding_request returned
    std::string refusal;        ///< the error reply's text, when the host refused it
};

/// Sends `requests` on the current client, all outstanding at once and leaving in order,
/// and waits at most GUARD_TIMEOUT for all of them together. Their outcomes in request
/// order; nothing after a failed guarded call (already handled by the guarded-call rule)
/// or without a client.
boost::asio::awaitable<std::optional<std::vector<RequestOutcome>>> send_refusable(HostConnection& host,
                                                                                   std::vector<BindingRequest> requests);

}  // namespace vorivaver
