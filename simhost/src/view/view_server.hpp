#pragma once
// The live view's web server (Boost.Beast), on the loopback address only and under its own
// names only: GET / serves the page; /updates is the page's WebSocket, accepted only from
// the page's own origin. Each page gets at most one update per `UPDATE_PERIOD`, holding
// what changed since its last one, and the next is built only when the last is written, so
// a slow page gets fewer updates, never a queue. It takes a bounded number of connections
// and of pages. Everything runs on the host's executor.

#include "view/page_channel.hpp"
#include "view/view_state.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <cstdint>
#include <memory>

namespace simhost::detail {

/// The shortest time between two updates to one page.
inline constexpr std::chrono::milliseconds UPDATE_PERIOD{20};

class ViewServer {
public:
    /// Listens on 127.0.0.1:`port` at once (0: an ephemeral port); throws
    /// `boost::system::system_error` when it cannot. `state` must outlive the server.
    ViewServer(boost::asio::any_io_executor executor, std::uint16_t port, ViewState& state, ViewHooks hooks);
    ~ViewServer();
    ViewServer(const ViewServer&) = delete;
    ViewServer& operator=(const ViewServer&) = delete;

    std::uint16_t port() const { return port_; }
    /// Stops accepting and drops every page and request.
    void stop();

    struct Core;

private:
    std::shared_ptr<Core> core_;
    std::uint16_t port_ = 0;
};

}  // namespace simhost::detail
