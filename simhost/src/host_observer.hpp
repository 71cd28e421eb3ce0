#pragma once
// What the host's logic tells whoever watches it (the live view): each call reports a
// change the host has already made. Called on the host's executor only.

#include "simhost/records.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <string>

namespace simhost::detail {

class HostObserver {
public:
    /// A request got its normal answer; `refused` when that was an "Error" reply.
    virtual void request_answered(int connection, const std::string& method, bool refused) = 0;
    /// RegisterPlugin succeeded with this Data ("Name", "Developer", "Version", ...).
    virtual void plugin_registered(const boost::json::object& data) = 0;
    /// EstablishConnection succeeded for the plugin `name` on `connection`.
    virtual void plugin_established(int connection, const std::string& name) = 0;
    virtual void connection_closed(int connection) = 0;
    virtual void enabled_changed(bool enabled) = 0;
    /// InsertLiveParameters succeeded with these definitions.
    virtual void live_parameters_inserted(const boost::json::array& definitions) = 0;
    /// A live parameter's value differs from the one kept before.
    virtual void live_parameter_changed(const std::string& id, const boost::json::value& value) = 0;
    virtual void motion_started(const StartedMotion& motion) = 0;
    /// A scene request was answered, or the user selected a model: the models, the items or
    /// the current model may have changed.
    virtual void scene_touched() = 0;

protected:
    ~HostObserver() = default;
};

}  // namespace simhost::detail
