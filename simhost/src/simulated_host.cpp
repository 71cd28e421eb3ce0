// SimulatedHost: the host's logic behind its WebSocket server, with the timer that enables
// plugins after a delay and the host's log.

#include "simhost/simulated_host.hpp"

#include "host_logic.hpp"
#include "server.hpp"
#include "view/live_view.hpp"

#include "ombrixapi/json_text.hpp"
#include "ombrixapi/utils.hpp"

#include <boost/asio/steady_timer.hpp>

#include <iostream>
#include <stdexcept>

namespace simhost {

namespace {

void print_line(std::string_view line) { std::cout << line << std::endl; }

std::string listening_uri(const std::string& address, std::uint16_t port) {
    const bool ipv6 = address.find(':') != std::string::npos;
    return "ws://" + (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/";
}

}  // namespace

struct SimulatedHost::State : std::enable_shared_from_this<State> {
    State(boost::asio::any_io_executor executor, HostOptions host_options)
        : options(std::move(host_options)),
          sink(options.log ? options.log : std::function<void(std::string_view)>(print_line)),
          logic(options, {.send = [this](int connection, std::string text) { server->send(connection, std::move(text)); },
                          .start_enable_delay = [this] { start_enable_delay(); },
                          .log = [this](std::string_view line) { log(line); }}),
          enable_timer(executor) {
        // Each failure to listen names its address and port, as they can be two.
        try {
            server.emplace(executor, options.address, options.port, logic, [this](std::string_view line) { log(line); });
        } catch (const boost::system::system_error& error) {
            throw boost::system::system_error(error.code(), options.address + ":" + std::to_string(options.port));
        }
        log("listening on " + listening_uri(options.address, server->port()));
        if (options.view_port) {
            try {
                view.emplace(executor, *options.view_port, logic, [this](std::string_view line) { log(line); });
            } catch (const boost::system::system_error& error) {
                throw boost::system::system_error(error.code(),
                                                  "127.0.0.1:" + std::to_string(*options.view_port) + " (live view)");
            }
            log("live view on http://127.0.0.1:" + std::to_string(view->port()) + "/");
        }
    }

    void start_enable_delay() {
        enable_timer.expires_after(options.enable_delay);
        enable_timer.async_wait([weak = weak_from_this()](boost::system::error_code error) {
            const auto state = weak.lock();
            if (!error && state) state->logic.registration().set_enabled(true);
        });
    }

    // Lines carry ids, names and paths that plugins sent: control characters in them must
    // not split a line or reach a terminal raw.
    void log(std::string_view line) const { sink(ombrixapi::printable_text(line)); }

    HostOptions options;
    std::function<void(std::string_view)> sink;
    detail::HostLogic logic;
    boost::asio::steady_timer enable_timer;
    std::optional<detail::Server> server;  // after `logic`, which it calls
    std::optional<detail::LiveView> view;  // after `logic`, which it watches
};

SimulatedHost::SimulatedHost(boost::asio::any_io_executor executor, HostOptions options)
    : state_(std::make_shared<State>(std::move(executor), std::move(options))) {}

SimulatedHost::~SimulatedHost() { stop(); }

std::uint16_t SimulatedHost::port() const { return state_->server->port(); }

std::optional<std::uint16_t> SimulatedHost::view_port() const {
    if (!state_->view) return std::nullopt;
    return state_->view->port();
}

void SimulatedHost::stop() {
    state_->server->stop();
    if (state_->view) state_->view->stop();
    state_->enable_timer.cancel();
}

void SimulatedHost::script(std::string method, Script script) { state_->logic.add_script(std::move(method), std::move(script)); }

void SimulatedHost::set_enabled(bool enabled) { state_->logic.registration().set_enabled(enabled); }

void SimulatedHost::send_event(const std::string& name, boost::json::object data) {
    state_->server->send_to_all(ombrixapi::to_json_text(detail::event(name, std::move(data))));
}

void SimulatedHost::close_all_cleanly() { state_->server->close_all(); }

void SimulatedHost::drop_all() { state_->server->drop_all(); }

void SimulatedHost::send_text_to_all(const std::string& text) { state_->server->send_to_all(text); }

void SimulatedHost::forget_tokens() { state_->logic.registration().forget_tokens(); }

void SimulatedHost::select_model(const std::string& model_id) {
    if (!state_->logic.select_model(model_id)) throw std::invalid_argument("no model \"" + model_id + "\" is shown");
}

const std::deque<ReceivedRequest>& SimulatedHost::received() const { return state_->logic.received(); }

std::vector<std::string> SimulatedHost::received_methods() const {
    std::vector<std::string> methods;
    for (const auto& request : received()) methods.push_back(request.method);
    return methods;
}

std::size_t SimulatedHost::open_connections() const { return state_->server->open_connections(); }

const std::vector<std::string>& SimulatedHost::issued_tokens() const { return state_->logic.registration().issued_tokens(); }

bool SimulatedHost::enabled() const { return state_->logic.registration().enabled(); }

const std::map<std::string, boost::json::object>& SimulatedHost::live_parameters() const {
    return state_->logic.live_parameters().definitions();
}

const std::map<std::string, boost::json::value>& SimulatedHost::live_parameter_values() const {
    return state_->logic.live_parameters().latest_values();
}

std::optional<std::string> SimulatedHost::current_model_id() const {
    const auto& id = state_->logic.scene().current_model_id();
    if (!id.is_string()) return std::nullopt;
    return std::string(id.get_string());
}

std::vector<std::string> SimulatedHost::model_ids() const {
    std::vector<std::string> ids;
    for (const auto& model : state_->logic.scene().models()) ids.push_back(model.id);
    return ids;
}

const std::vector<StartedMotion>& SimulatedHost::started_motions() const { return state_->logic.scene().started_motions(); }

const std::optional<std::string>& SimulatedHost::plugin_path() const { return state_->logic.registration().plugin_path(); }

}  // namespace simhost
