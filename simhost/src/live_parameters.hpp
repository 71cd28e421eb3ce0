#pragma once
// The live parameters that plugins insert and drive: definitions checked and kept by id,
// and the latest value of every id (also of ids never inserted: plugins send values for
// their named inputs without defining them). Pure logic; refusals are thrown as `Refusal`.

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace simhost::detail {

class LiveParameters {
public:
    /// `is_model` tells whether a "ModelId" names a shown model; `value_changed`, when
    /// set, hears of every value that differs from the one kept before.
    LiveParameters(std::function<bool(std::string_view model_id)> is_model,
                   std::function<void(const std::string& id, const boost::json::value& value)> value_changed);

    /// InsertLiveParameters: all definitions or none; "InvalidData" when one breaks
    /// Min < Max, Min <= Base <= Max, or has no text "Id".
    boost::json::object insert(const boost::json::object& data);
    /// SetLiveParameterValues: "InvalidModelId" for a non-null "ModelId" the host does not show.
    boost::json::object set_values(const boost::json::object& data);
    /// GetLiveParameterValues: {"LiveParameterValues": [{"Id": ..., "Value": ...}, ...]}.
    boost::json::object values(const boost::json::object& data) const;
    /// GetLiveParameters: {"LiveParameters": [definition, ...]}.
    boost::json::object list() const;

    const std::map<std::string, boost::json::object>& definitions() const { return definitions_; }
    const std::map<std::string, boost::json::value>& latest_values() const { return values_; }

private:
    void check_model(const boost::json::object& data) const;

    std::function<bool(std::string_view)> is_model_;
    std::function<void(const std::string&, const boost::json::value&)> value_changed_;
    std::map<std::string, boost::json::object> definitions_;
    std::map<std::string, boost::json::value> values_;
};

}  // namespace simhost::detail
