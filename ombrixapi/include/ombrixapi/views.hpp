#pragma once
// Typed views of the replies a plugin reads most, and the records it sends, as Boost.JSON
// conversions:
//
//     const auto models = co_await client.get_models();  // the reply's "Models" list
//     for (const auto& model : boost::json::value_to<std::vector<ombrixapi::Model>>(*models))
//         co_await client.get_motions(model.model_id);
//
// A view holds the fields the host always sends; the host's other fields of an entry are
// left out (read the JSON value for them).

#include "ombrixapi/records.hpp"

#include <boost/json/value.hpp>
#include <boost/json/value_from.hpp>
#include <boost/json/value_to.hpp>

#include <string>

namespace ombrixapi {

/// An entry of `OmbrixRequest::get_models()`: a model shown in the host.
struct Model {
    std::string model_id;  ///< "ModelId"
};

/// An entry of `OmbrixRequest::get_items()`: an item shown in the host. An item whose type
/// is "Quelfa" is itself a model: its id works where the motion operations ask for a model id.
struct Item {
    std::string item_id;    ///< "ItemId"
    std::string item_type;  ///< "ItemType"
};

/// An entry of `OmbrixRequest::get_motions()`: one motion of a model.
struct Motion {
    std::string name;         ///< "Name"
    std::string motion_path;  ///< "MotionPath", what `start_motion` takes
};

/// `boost::json::value_to<Model>(entry)`. Throws `ReplyFormatError` when the entry is not an
/// object or lacks a text "ModelId".
Model tag_invoke(boost::json::value_to_tag<Model>, const boost::json::value& entry);
/// `boost::json::value_to<Item>(entry)`. Throws `ReplyFormatError` when the entry is not an
/// object or lacks a text "ItemId" or "ItemType".
Item tag_invoke(boost::json::value_to_tag<Item>, const boost::json::value& entry);
/// `boost::json::value_to<Motion>(entry)`. Throws `ReplyFormatError` when the entry is not an
/// object or lacks a text "Name" or "MotionPath".
Motion tag_invoke(boost::json::value_to_tag<Motion>, const boost::json::value& entry);

/// `boost::json::value_from(parameter)`: the wire object of a live parameter definition.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const LiveParameter& parameter);
/// `boost::json::value_from(value)`: the wire object {"Id": ..., "Value": ...}.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const ParameterValue& value);

}  // namespace ombrixapi
