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
      print_changes_(options.print_changes),
      scene_(Scene::from_fixture(options.fixture ? *options.fixture : default_fixture())),
      registration_(options.enable_mode,
                    {.enabled_changed =
                         [this](bool enabled) {
                             const std::string text =
                                 ombrixapi::to_json_text(event("NotifyEnabledChanged", single_member("Enabled", enabled)));
                             for (int connection : registration_.established_connections()) hooks_.send(connection, text);
                             if (observer_) observer_->enabled_changed(enabled);
                         },
                     .start_enable_delay = [this] { hooks_.start_enable_delay(); },
                     .log = [this](std::string_view line) { hooks_.log(line); }}),
      live_parameters_([this](std::string_view model_id) { return scene_.shows_model(model_id); },
                       [this](const std::string& id, const value& number) {
                           if (print_changes_) hooks_.log(id + " = " + ombrixapi::to_json_text(number));
                           if (observer_) observer_->live_parameter_changed(id, number);
                       }),
      kept_requests_(options.kept_requests) {
    scene_.on_icon_refused([this](const std::string& line) { hooks_.log(line); });
    scene_.on_motion_started([this](const StartedMotion& motion) {
        if (print_changes_) hooks_.log("motion " + motion.motion_path + " started on " + motion.model_id);
        if (observer_) observer_->motion_started(motion);
    });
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
    Answer answer = answer_normally(connection, request);
    if (observer_) observer_->request_answered(connection, request.method, answer.message.at("Type").as_string() == "Error");
    return answer;
}

Answer HostLogic::answer_normally(int connection, const HostRequest& request) {
    try {
        if (request.unreadable) throw *request.unreadable;
        if (request.method == "DelayTest") return {response({}), delay_of(request.data)};
        if (auto data = scene_.answer(request.method, request.data)) {
            if (observer_) observer_->scene_touched();
            return {response(std::move(*data))};
        }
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
    if (method == "RegisterPlugin") {
        object reply = registration_.register_plugin(data);
        if (observer_) observer_->plugin_registered(data);
        return reply;
    }
    if (method == "EstablishConnection") {
        object reply = registration_.establish_connection(connection, data);
        if (observer_) observer_->plugin_established(connection, std::string(data.at("Name").get_string()));
        return reply;
    }
    if (method == "GetConnectionStatus") return registration_.connection_status(connection);
    if (method == "RegisterPluginPath") return registration_.register_plugin_path(data);
    if (method == "InsertLiveParameters") {
        object reply = live_parameters_.insert(data);
        if (observer_) observer_->live_parameters_inserted(data.at("LiveParameters").get_array());
        return reply;
    }
    if (method == "SetLiveParameterValues") return live_parameters_.set_values(data);
    if (method == "GetLiveParameterValues") return live_parameters_.values(data);
    if (method == "GetLiveParameters") return live_parameters_.list();
    throw Refusal("InvalidMethod", "the host has no method " + method, single_member("Method", value(method)));
}

void HostLogic::closed(int connection) {
    registration_.connection_closed(connection);
    if (observer_) observer_->connection_closed(connection);
}

bool HostLogic::select_model(std::string_view model_id) {
    if (!scene_.select_model(model_id)) return false;
    hooks_.log("model " + std::string(model_id) + " selected");
    if (observer_) observer_->scene_touched();
    return true;
}

void HostLogic::add_script(std::string method, Script script) { scripts_.emplace_back(std::move(method), std::move(script)); }

}  // namespace simhost::detail
