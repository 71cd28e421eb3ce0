#pragma once
// What the live view shows: the plugins, the live parameters, the last motions and
// requests, the scene, and whether the plugins are enabled. Every change carries a
// revision, so each page asks for what changed since it last looked: values set in
// between replace each other, and a page that looks less often gets fewer, later values
// rather than a growing backlog.

#include "host_observer.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace simhost::detail {

class ViewState final : public HostObserver {
public:
    static constexpr std::size_t KEPT_MOTIONS = 50;
    static constexpr std::size_t KEPT_REQUESTS = 100;

    /// `scene_listing` gives the scene now, {"Models": [...], "Items": [...]}.
    explicit ViewState(std::function<boost::json::object()> scene_listing);

    /// `changed` runs after every change (null: nothing runs).
    void on_change(std::function<void()> changed) { changed_ = std::move(changed); }
    /// The revision of the latest change; revisions start at 1.
    std::uint64_t revision() const { return revision_; }
    /// An update holding what changed after revision `since`; 0 asks for everything and
    /// marks the update "full". Members that did not change are left out. Read `revision()`
    /// after it: finding the scene changed is itself a change.
    boost::json::object changes_since(std::uint64_t since);

    void request_answered(int connection, const std::string& method, bool refused) override;
    void plugin_registered(const boost::json::object& data) override;
    void plugin_established(int connection, const std::string& name) override;
    void connection_closed(int connection) override;
    void enabled_changed(bool enabled) override;
    void live_parameters_inserted(const boost::json::array& definitions) override;
    void live_parameter_changed(const std::string& id, const boost::json::value& value) override;
    void motion_started(const StartedMotion& motion) override;
    void scene_touched() override;

private:
    struct Plugin {
        boost::json::value developer;
        boost::json::value version;
        std::set<int> connections;  // open connections on which it established
    };
    struct Parameter {
        boost::json::object definition;  // empty for an id set without being inserted
        boost::json::value value;        // null until set
        std::uint64_t revision = 0;
    };
    struct Entry {
        std::uint64_t revision;
        boost::json::object fields;
    };

    std::uint64_t touch();
    void refresh_scene();
    boost::json::array plugin_list() const;
    static boost::json::object parameter_entry(const std::string& id, const Parameter& parameter);
    static void keep_last(std::deque<Entry>& entries, std::size_t count);

    std::function<boost::json::object()> scene_listing_;
    std::function<void()> changed_;
    std::uint64_t revision_ = 1;

    bool enabled_ = false;
    std::uint64_t enabled_revision_ = 0;
    std::map<std::string, Plugin> plugins_;
    std::map<int, std::string> plugin_of_connection_;
    std::uint64_t plugins_revision_ = 0;
    std::map<std::string, Parameter> parameters_;
    std::deque<Entry> motions_;
    std::deque<Entry> requests_;
    boost::json::object scene_;
    bool scene_stale_ = false;
    std::uint64_t scene_revision_ = 0;
};

}  // namespace simhost::detail
