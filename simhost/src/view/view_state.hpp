#pragma once
// What the live view shows: the plugins, the live parameters, the last motions and
// requests, the scene, and whether the plugins are enabled. Every change carries a
// revision, so each page asks for what changed since it last looked: values set in
// between replace each other, and a page that looks less often gets fewer, later values
// rather than a growing backlog.
//
// What it keeps is bounded, whatever plugins send: at most `KEPT_PARAMETERS` live
// parameters and `KEPT_PLUGINS` plugins (later ones are left out, and the page says so),
// texts of at most `LONGEST_SHOWN_TEXT` characters, and the scene as `shown_scene` bounds it. An
// id or a plugin name that is longer is left out rather than shortened, as a shortened one
// could stand for two.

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
#include <string_view>
#include <utility>

namespace simhost::detail {

class ViewState final : public HostObserver {
public:
    static constexpr std::size_t KEPT_MOTIONS = 50;
    static constexpr std::size_t KEPT_REQUESTS = 100;
    static constexpr std::size_t KEPT_PARAMETERS = 4096;
    static constexpr std::size_t KEPT_PLUGINS = 64;

    /// `scene_listing` gives the scene now, as `shown_scene` shows it.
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
        boost::json::value developer;  // shortened
        boost::json::value version;    // shortened
        std::set<int> connections;     // open connections on which it established
    };
    struct Parameter {
        boost::json::object definition;  // the shown fields; empty for an id set without being inserted
        boost::json::value value;        // null until set
        std::uint64_t revision = 0;
    };
    struct Entry {
        std::uint64_t revision;
        boost::json::object fields;
    };
    using Parameters = std::map<std::string, Parameter, std::less<>>;

    std::uint64_t touch();
    void refresh_scene();
    Plugin* plugin_named(const std::string& name);
    Parameters::iterator parameter_with_id(const std::string& id);
    void mark_changed(Parameters::iterator parameter, std::uint64_t revision);
    void leave_out(bool& left_out);
    boost::json::array plugin_list() const;
    static boost::json::object parameter_entry(std::string_view id, const Parameter& parameter);
    static void keep_last(std::deque<Entry>& entries, std::size_t count);

    std::function<boost::json::object()> scene_listing_;
    std::function<void()> changed_;
    std::uint64_t revision_ = 1;

    bool enabled_ = false;
    std::uint64_t enabled_revision_ = 0;
    std::map<std::string, Plugin> plugins_;
    std::map<int, std::string> plugin_of_connection_;
    std::uint64_t plugins_revision_ = 0;
    Parameters parameters_;
    // Each kept id once, at the revision of its latest change: an update reads only the
    // ids that changed since the page's last one.
    std::set<std::pair<std::uint64_t, std::string_view>> changed_parameters_;
    bool parameters_left_out_ = false;
    bool plugins_left_out_ = false;
    std::uint64_t left_out_revision_ = 0;
    std::deque<Entry> motions_;
    std::deque<Entry> requests_;
    boost::json::object scene_;
    bool scene_stale_ = false;
    std::uint64_t scene_revision_ = 0;
};

}  // namespace simhost::detail
