#pragma once
// Everything the simulated host decides, without its networking: it reads each request,
// records it, picks the script that replaces its answer, and routes it to registration,
// live parameters or the scene; refusals and unreadable requests become "Error" replies.

#include "host_observer.hpp"
#include "live_parameters.hpp"
#include "registration.hpp"
#include "scene.hpp"
#include "server.hpp"

#include "simhost/host_options.hpp"
#include "simhost/records.hpp"
#include "simhost/script.hpp"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace simhost::detail {

class HostLogic final : public RequestHandler {
public:
    struct Hooks {
        /// Sends a text message on one connection.
        std::function<void(int connection, std::string text)> send;
        /// `EnableMode::after_delay`: enable the plugins `enable_delay` from now.
        std::function<void()> start_enable_delay;
        std::function<void(std::string_view line)> log;
    };

    /// Throws `FixtureError` for a bad fixture.
    HostLogic(const HostOptions& options, Hooks hooks);

    Arrival arrived(int connection, std::string_view text) override;
    Answer answer(int connection, const HostRequest& request) override;
    void closed(int connection) override;

    void add_script(std::string method, Script script);
    const std::deque<ReceivedRequest>& received() const { return received_; }
    Registration& registration() { return registration_; }
    const LiveParameters& live_parameters() const { return live_parameters_; }
    const Scene& scene() const { return scene_; }
    /// The simulated user selects the shown model `model_id`, and the host logs it; false,
    /// and nothing changes, when no model shown has that id.
    bool select_model(std::string_view model_id);
    /// `observer` hears of every change from now on; null: nobody does. It must outlive
    /// this logic or be replaced first.
    void set_observer(HostObserver* observer) { observer_ = observer; }

private:
    Answer answer_normally(int connection, const HostRequest& request);
    boost::json::object plugin_answer(int connection, const std::string& method, const boost::json::object& data);

    Hooks hooks_;
    bool print_changes_;
    HostObserver* observer_ = nullptr;
    Scene scene_;
    Registration registration_;
    LiveParameters live_parameters_;
    std::size_t kept_requests_;
    std::deque<ReceivedRequest> received_;  // the latest `kept_requests_`
    std::deque<std::pair<std::string, Script>> scripts_;  // (method, script), empty method: any
};

}  // namespace simhost::detail
