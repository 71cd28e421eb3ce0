#include "view/view_state.hpp"

#include "view/shown_text.hpp"

#include <chrono>

namespace simhost::detail {

using boost::json::array;
using boost::json::object;
using boost::json::value;

namespace {

// Wall-clock milliseconds since 1970, which the page shows in the user's own time.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

value shown_member(const object& data, std::string_view key) {
    const auto found = data.find(key);
    return found == data.end() ? value() : shown(found->value());
}

}  // namespace

ViewState::ViewState(std::function<object()> scene_listing)
    : scene_listing_(std::move(scene_listing)), scene_(scene_listing_()) {}

object ViewState::changes_since(std::uint64_t since) {
    refresh_scene();
    const bool full = since == 0;
    object update;
    if (full) update["full"] = true;
    if (full || enabled_revision_ > since) update["enabled"] = enabled_;
    if (full || plugins_revision_ > since) update["plugins"] = plugin_list();
    array parameters;
    const auto first_unseen = changed_parameters_.lower_bound({since + 1, std::string_view()});
    for (auto changed = first_unseen; changed != changed_parameters_.end(); ++changed)
        parameters.push_back(parameter_entry(changed->second, parameters_.find(changed->second)->second));
    if (full || !parameters.empty()) update["parameters"] = std::move(parameters);
    for (auto [entries, key] : {std::pair{&motions_, "motions"}, std::pair{&requests_, "requests"}}) {
        array fresh;
        for (const auto& entry : *entries)
            if (entry.revision > since) fresh.push_back(entry.fields);
        if (full || !fresh.empty()) update[key] = std::move(fresh);
    }
    if (full || scene_revision_ > since) update["scene"] = scene_;
    if (full || left_out_revision_ > since)
        update["leftOut"] = object{{"parameters", parameters_left_out_}, {"plugins", plugins_left_out_}};
    return update;
}

void ViewState::request_answered(int connection, const std::string& method, bool refused) {
    requests_.push_back({touch(),
                         {{"connection", connection}, {"method", shortened(method)}, {"time", now_ms()}, {"error", refused}}});
    keep_last(requests_, KEPT_REQUESTS);
}

void ViewState::plugin_registered(const object& data) {
    Plugin* plugin = plugin_named(std::string(data.at("Name").get_string()));
    if (!plugin) return;
    plugin->developer = shown_member(data, "Developer");
    plugin->version = shown_member(data, "Version");
    plugins_revision_ = touch();
}

void ViewState::plugin_established(int connection, const std::string& name) {
    connection_closed(connection);  // it may have established before, under another name
    Plugin* plugin = plugin_named(name);
    if (!plugin) return;
    plugin_of_connection_[connection] = name;
    plugin->connections.insert(connection);
    plugins_revision_ = touch();
}

void ViewState::connection_closed(int connection) {
    const auto found = plugin_of_connection_.find(connection);
    if (found == plugin_of_connection_.end()) return;
    plugins_[found->second].connections.erase(connection);
    plugin_of_connection_.erase(found);
    plugins_revision_ = touch();
}

void ViewState::enabled_changed(bool enabled) {
    enabled_ = enabled;
    enabled_revision_ = touch();
}

void ViewState::live_parameters_inserted(const array& definitions) {
    static constexpr std::pair<const char*, const char*> shown_fields[] = {
        {"Group", "group"}, {"Min", "min"}, {"Max", "max"}, {"Base", "base"}};
    const std::uint64_t revision = touch();
    for (const auto& definition : definitions) {
        const auto parameter = parameter_with_id(std::string(definition.at("Id").get_string()));
        if (parameter == parameters_.end()) continue;
        object fields;
        for (const auto& [wire_key, shown_key] : shown_fields)
            if (const value* field = definition.get_object().if_contains(wire_key)) fields[shown_key] = shown(*field);
        parameter->second.definition = std::move(fields);
        mark_changed(parameter, revision);
    }
}

void ViewState::live_parameter_changed(const std::string& id, const value& number) {
    const auto parameter = parameter_with_id(id);
    if (parameter == parameters_.end()) return;
    parameter->second.value = number;
    mark_changed(parameter, touch());
}

void ViewState::motion_started(const StartedMotion& motion) {
    motions_.push_back({touch(),
                        {{"modelId", shortened(motion.model_id)},
                         {"motionPath", shortened(motion.motion_path)},
                         {"time", now_ms()}}});
    keep_last(motions_, KEPT_MOTIONS);
}

void ViewState::scene_touched() {
    scene_stale_ = true;
    touch();
}

std::uint64_t ViewState::touch() {
    ++revision_;
    if (changed_) changed_();
    return revision_;
}

void ViewState::refresh_scene() {
    if (!scene_stale_) return;
    scene_stale_ = false;
    object listing = scene_listing_();
    if (listing == scene_) return;
    scene_ = std::move(listing);
    scene_revision_ = touch();
}

ViewState::Plugin* ViewState::plugin_named(const std::string& name) {
    if (const auto found = plugins_.find(name); found != plugins_.end()) return &found->second;
    if (plugins_.size() >= KEPT_PLUGINS || cut_at(name) != std::string_view::npos) {
        leave_out(plugins_left_out_);
        return nullptr;
    }
    return &plugins_[name];
}

ViewState::Parameters::iterator ViewState::parameter_with_id(const std::string& id) {
    if (const auto found = parameters_.find(id); found != parameters_.end()) return found;
    if (parameters_.size() >= KEPT_PARAMETERS || cut_at(id) != std::string_view::npos) {
        leave_out(parameters_left_out_);
        return parameters_.end();
    }
    return parameters_.emplace(id, Parameter{}).first;
}

void ViewState::mark_changed(Parameters::iterator parameter, std::uint64_t revision) {
    const std::string_view id = parameter->first;
    if (parameter->second.revision != 0) changed_parameters_.erase({parameter->second.revision, id});
    parameter->second.revision = revision;
    changed_parameters_.emplace(revision, id);
}

void ViewState::leave_out(bool& left_out) {
    if (left_out) return;
    left_out = true;
    left_out_revision_ = touch();
}

array ViewState::plugin_list() const {
    array list;
    for (const auto& [name, plugin] : plugins_) {
        list.push_back(object{{"name", name},
                              {"developer", plugin.developer},
                              {"version", plugin.version},
                              {"connected", !plugin.connections.empty()}});
    }
    return list;
}

object ViewState::parameter_entry(std::string_view id, const Parameter& parameter) {
    object entry{{"id", id}, {"value", parameter.value}};
    for (const auto& [key, field] : parameter.definition) entry[key] = field;
    return entry;
}

void ViewState::keep_last(std::deque<Entry>& entries, std::size_t count) {
    while (entries.size() > count) entries.pop_front();
}

}  // namespace simhost::detail
