#include "view/view_state.hpp"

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

value member_or_null(const object& data, std::string_view key) {
    const auto found = data.find(key);
    return found == data.end() ? value() : found->value();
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
    for (const auto& [id, parameter] : parameters_)
        if (full || parameter.revision > since) parameters.push_back(parameter_entry(id, parameter));
    if (full || !parameters.empty()) update["parameters"] = std::move(parameters);
    for (auto [entries, key] : {std::pair{&motions_, "motions"}, std::pair{&requests_, "requests"}}) {
        array fresh;
        for (const auto& entry : *entries)
            if (entry.revision > since) fresh.push_back(entry.fields);
        if (full || !fresh.empty()) update[key] = std::move(fresh);
    }
    if (full || scene_revision_ > since) update["scene"] = scene_;
    return update;
}

void ViewState::request_answered(int connection, const std::string& method, bool refused) {
    requests_.push_back(
        {touch(), {{"connection", connection}, {"method", method}, {"time", now_ms()}, {"error", refused}}});
    keep_last(requests_, KEPT_REQUESTS);
}

void ViewState::plugin_registered(const object& data) {
    Plugin& plugin = plugins_[std::string(data.at("Name").get_string())];
    plugin.developer = member_or_null(data, "Developer");
    plugin.version = member_or_null(data, "Version");
    plugins_revision_ = touch();
}

void ViewState::plugin_established(int connection, const std::string& name) {
    if (const auto earlier = plugin_of_connection_.find(connection); earlier != plugin_of_connection_.end())
        plugins_[earlier->second].connections.erase(connection);
    plugin_of_connection_[connection] = name;
    plugins_[name].connections.insert(connection);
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
    const std::uint64_t revision = touch();
    for (const auto& definition : definitions) {
        Parameter& parameter = parameters_[std::string(definition.at("Id").get_string())];
        parameter.definition = definition.get_object();
        parameter.revision = revision;
    }
}

void ViewState::live_parameter_changed(const std::string& id, const value& number) {
    Parameter& parameter = parameters_[id];
    parameter.value = number;
    parameter.revision = touch();
}

void ViewState::motion_started(const StartedMotion& motion) {
    motions_.push_back(
        {touch(), {{"modelId", motion.model_id}, {"motionPath", motion.motion_path}, {"time", now_ms()}}});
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

object ViewState::parameter_entry(const std::string& id, const Parameter& parameter) {
    static constexpr std::pair<const char*, const char*> shown_fields[] = {
        {"Group", "group"}, {"Min", "min"}, {"Max", "max"}, {"Base", "base"}};
    object entry{{"id", id}, {"value", parameter.value}};
    for (const auto& [wire_key, shown_key] : shown_fields)
        if (const value* field = parameter.definition.if_contains(wire_key)) entry[shown_key] = *field;
    return entry;
}

void ViewState::keep_last(std::deque<Entry>& entries, std::size_t count) {
    while (entries.size() > count) entries.pop_front();
}

}  // namespace simhost::detail
