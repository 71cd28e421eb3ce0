#pragma once
// The live view of one simulated host: the state it shows, fed by the host's logic, and
// the web server that shows it. The page's enable and disable buttons and its choice of
// the current model act as the simulated user does.

#include "host_logic.hpp"
#include "view/view_server.hpp"
#include "view/view_state.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <cstdint>
#include <functional>
#include <string_view>

namespace simhost::detail {

class LiveView {
public:
    /// Serves the view of `logic` on 127.0.0.1:`port` (0: an ephemeral port); throws
    /// `boost::system::system_error` when it cannot listen. `logic` must outlive the view.
    LiveView(boost::asio::any_io_executor executor, std::uint16_t port, HostLogic& logic,
             std::function<void(std::string_view line)> log);
    ~LiveView();
    LiveView(const LiveView&) = delete;
    LiveView& operator=(const LiveView&) = delete;

    std::uint16_t port() const { return server_.port(); }
    void stop() { server_.stop(); }

private:
    HostLogic& logic_;
    ViewState state_;
    ViewServer server_;  // after `state_`, which it shows
};

}  // namespace simhost::detail
