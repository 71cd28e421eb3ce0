#include "host_logic.hpp"

#include "messages.hpp"
#include "request_fields.hpp"

#include "ombrixapi/json_text.hpp"

#include <algorithm>
#include <cmath>

namespace simhost::detail {

using boost::json::object;
using boost::json::value;

namespace {

// Longest DelayTest the host agrees to wait: one day.
constexpr double LONGEST_DELAY_MS = 86'400'000.0;

std::chrono::milliseconds delay_of(const object& data) {
    const double delay = number_field(data, "Delay");
    if (!(delay >= 0.0 && delay <= LONGEST_DELAY_MS)) throw invalid_data("\"Delay\" must be between 0 and one day");
    return std::chrono::milliseconds(std::llround(delay));
}

}  // namespace

HostLogic::HostLogic(const HostOptions& options, Hooks hooks)
    : hooks_(std::move(hooks)),
      scene_(Scene::from_fixture(options.fixture ? *options.fixture : default_fixture())),
      registration_(options.enable_mode,
                    {.enabled_changed =
                         [this](bool enabled) {
                             const std::string text =
                                 ombrixapi::to_json_text(event("NotifyEnabledChanged", single_member("Enabled", enabled)));
                             for (int connection : registration_.established_connections()) hooks_.send(connection, text);
                         },
                     .start_enable_delay = [this] { hooks_.start_enable_delay(); },
                     .log = [this](std::string_view line) { hooks_.log(line); }}),
      live_parameters_([this](std::string_view model_id) { return scene_.shows_model(model_id); },
                       options.print_changes ? std::function<void(const std::string&, const value&)>(
                                                   [this](const std::string& id, const value& number) {
                                                       hooks_.log(id + " = " + ombrixapi::to_json_text(number));
                                                   })
                                             : nullptr),
      kept_requests_(options.kept_requests) {
    scene_.on_icon_refused([this](const std::string& line) { hooks_.log(line); });
    if (options.print_changes) {
        scene_.on_motion_started([this](const StartedMotion& motion) {
            hooks_.log("motion " + motion.motion_path + " started on " + motion.model_id);
        });
    }
}

Arrival HostLogic::arrived(int connection, std::string_view text) {
    Arrival arrival{read_request(text), std::nullopt};
    if (kept_requests_ > 0) {
        if (received_.size() == kept_requests_) received_.pop_front();
        received_.push_back({connection, std::string(text), arrival.request.method, std::chrono::steady_clock::now()});
    }
    const auto script = std::find_if(scripts_.begin(), scripts_.end(), [&](const auto& entry) {
        return entry.first.empty() || entry.first == arrival.request.method;
    });
    if (script != scripts_.end()) {
        arrival.script = std::move(script->second);
        scripts_.erase(script);
    }
    return arrival;
}

Answer HostLogic::answer(int connection, const HostRequest& request) {
    try {
        if (request.unreadable) throw *request.unreadable;
        if (request.method == "DelayTest") return {response({}), delay_of(request.data)};
        if (auto data = scene_.answer(request.method, request.data)) return {response(std::move(*data))};
        return {response(plugin_answer(connection, request.method, request.data))};
    } catch (const Refusal& refusal) {
        return {error_reply(refusal)};
    } catch (const std::exception& failure) {
        // A fault of the simulator itself: answer it rather than lose the connection.
        hooks_.log("internal error answering " + request.method + ": " + failure.what());
        return {error_reply(Refusal("InternalError", failure.what()))};
    }
}

object HostLogic::plugin_answer(int connection, const std::string& method, const object& data) {
    if (method == "RegisterPlugin") return registration_.register_plugin(data);
    if (method == "EstablishConnection") return registration_.establish_connection(connection, data);
    if (method == "GetConnectionStatus") return registration_.connection_status(connection);
    if (method == "RegisterPluginPath") return registration_.register_plugin_path(data);
    if (method == "InsertLiveParameters") return live_parameters_.insert(data);
    if (method == "SetLiveParameterValues") return live_parameters_.set_values(data);
    if (method == "GetLiveParameterValues") return live_parameters_.values(data);
    if (method == "GetLiveParameters") return live_parameters_.list();
    throw Refusal("InvalidMethod", "the host has no method " + method, single_member("Method", value(method)));
}

void HostLogic::closed(int connection) { registration_.connection_closed(connection); }

void HostLogic::add_script(std::string method, Script script) { scripts_.emplace_back(std::move(method), std::move(script)); }

}  // namespace simhost::detail
