#pragma once
/// \file
/// Typed records of what the host's replies and events hold, as Boost.JSON conversions:
///
///     const auto scenes = co_await client.get_scenes();  // the reply's "Scenes" list
///     for (const auto& scene : boost::json::value_to<std::vector<ombrixapi::Scene>>(*scenes))
///         for (const auto& model : scene.models)
///             co_await client.get_motions(model.model_id);
///
/// A record holds, typed, the fields an operation takes back to the host (ids, paths, an
/// item's type) and a few the host describes its entries with (a name, a range); the
/// whole entry stays beside them in `json`, with every field the host adds.
/// `boost::json::value_to` throws `ReplyFormatError` for an entry that is not an object or
/// lacks a typed field (an optional one may be missing); `boost::json::value_from` writes
/// a record back, its typed fields first, then the other fields of `json`.

#include "ombrixapi/records.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <boost/json/value_from.hpp>
#include <boost/json/value_to.hpp>

#include <optional>
#include <string>
#include <vector>

namespace ombrixapi {

/// An entry of `OmbrixRequest::get_models()`, or of a scene's "Models": a model shown in
/// the host.
struct Model {
    std::string model_id;      ///< "ModelId"
    boost::json::object json;  ///< the whole entry

    /// Equal when both fields are equal.
    friend bool operator==(const Model&, const Model&) = default;
};

/// An entry of `OmbrixRequest::get_items()`, or of a scene's "Items": an item shown in the
/// host. An item whose type is "Quelfa" is itself a model: its id works where the motion
/// operations ask for a model id.
struct Item {
    std::string item_id;       ///< "ItemId"
    std::string item_type;     ///< "ItemType"
    boost::json::object json;  ///< the whole entry

    /// Equal when every field is equal.
    friend bool operator==(const Item&, const Item&) = default;
};

/// An entry of `OmbrixRequest::get_motions()`: one motion of a model.
struct Motion {
    std::string name;          ///< "Name"
    std::string motion_path;   ///< "MotionPath", what `start_motion` takes
    boost::json::object json;  ///< the whole entry

    /// Equal when every field is equal.
    friend bool operator==(const Motion&, const Motion&) = default;
};

/// An entry of `OmbrixRequest::get_scenes()`: a scene with the models and items placed in it.
struct Scene {
    std::string scene_id;             ///< "SceneId"
    std::optional<std::string> name;  ///< "Name"
    std::vector<Model> models;        ///< "Models" (none when the entry has no list)
    std::vector<Item> items;          ///< "Items" (none when the entry has no list)
    boost::json::object json;         ///< the whole entry

    /// Equal when every field is equal.
    friend bool operator==(const Scene&, const Scene&) = default;
};

/// An entry of `OmbrixRequest::get_expressions()`: one expression of a model.
struct Expression {
    std::string name;             ///< "Name"
    std::string expression_path;  ///< "ExpressionPath", what `start_expression` takes
    boost::json::object json;     ///< the whole entry

    /// Equal when every field is equal.
    friend bool operator==(const Expression&, const Expression&) = default;
};

/// An entry of `OmbrixRequest::get_morvel_parameters()`: one of a model's own parameters.
/// Its values are read and set as `ParameterValue` records.
struct MorvelParameter {
    std::string id;                       ///< "Id", what the value records name
    std::optional<double> min;            ///< "Min"
    std::optional<double> max;            ///< "Max"
    std::optional<double> default_value;  ///< "Default", what a reset restores
    std::optional<double> value;          ///< "Value", the value now
    boost::json::object json;             ///< the whole entry

    /// Equal when every field is equal.
    friend bool operator==(const MorvelParameter&, const MorvelParameter&) = default;
};

/// An entry of `OmbrixRequest::get_parts()`: one part of a model.
struct Part {
    std::string id;                   ///< "Id", what `set_parts_color` takes
    std::optional<std::string> name;  ///< "Name"
    boost::json::object json;         ///< the whole entry

    /// Equal when every field is equal.
    friend bool operator==(const Part&, const Part&) = default;
};

/// An entry of `OmbrixRequest::get_registered_models()`: a model the host can show.
struct RegisteredModel {
    std::string model_path;           ///< "ModelPath", what `add_model` takes
    std::optional<std::string> name;  ///< "Name"
    boost::json::object json;         ///< the whole entry

    /// Equal when every field is equal.
    friend bool operator==(const RegisteredModel&, const RegisteredModel&) = default;
};

/// An entry of `OmbrixRequest::get_registered_items()`: an item the host can show.
struct RegisteredItem {
    std::string item_path;            ///< "ItemPath", what `add_item` takes
    std::string item_type;            ///< "ItemType"
    std::optional<std::string> name;  ///< "Name"
    boost::json::object json;         ///< the whole entry

    /// Equal when every field is equal.
    friend bool operator==(const RegisteredItem&, const RegisteredItem&) = default;
};

/// The event the host sends when the user enables or disables the plugin:
/// {"Type": "Event", "Method": "NotifyEnabledChanged", "Data": {"Enabled": true}}.
struct EnabledChanged {
    bool enabled = false;  ///< Data's "Enabled"

    /// Equal when both are equal.
    friend bool operator==(const EnabledChanged&, const EnabledChanged&) = default;
};

/// The enabled state an event announces: empty for any other event, and for a
/// "NotifyEnabledChanged" without a true or false "Enabled" in its Data.
///
///     if (const auto change = ombrixapi::enabled_change(co_await client.next_event())) enabled = change->enabled;
std::optional<EnabledChanged> enabled_change(const boost::json::object& event);

/// `boost::json::value_to<Model>(entry)`: "ModelId" a text.
Model tag_invoke(boost::json::value_to_tag<Model>, const boost::json::value& entry);
/// `boost::json::value_to<Item>(entry)`: "ItemId" and "ItemType" texts.
Item tag_invoke(boost::json::value_to_tag<Item>, const boost::json::value& entry);
/// `boost::json::value_to<Motion>(entry)`: "Name" and "MotionPath" texts.
Motion tag_invoke(boost::json::value_to_tag<Motion>, const boost::json::value& entry);
/// `boost::json::value_to<Scene>(entry)`: "SceneId" a text; "Name" a text and "Models" and
/// "Items" lists of models and items where present.
Scene tag_invoke(boost::json::value_to_tag<Scene>, const boost::json::value& entry);
/// `boost::json::value_to<Expression>(entry)`: "Name" and "ExpressionPath" texts.
Expression tag_invoke(boost::json::value_to_tag<Expression>, const boost::json::value& entry);
/// `boost::json::value_to<MorvelParameter>(entry)`: "Id" a text; "Min", "Max", "Default" and
/// "Value" numbers where present.
MorvelParameter tag_invoke(boost::json::value_to_tag<MorvelParameter>, const boost::json::value& entry);
/// `boost::json::value_to<Part>(entry)`: "Id" a text; "Name" a text where present.
Part tag_invoke(boost::json::value_to_tag<Part>, const boost::json::value& entry);
/// `boost::json::value_to<RegisteredModel>(entry)`: "ModelPath" a text; "Name" where present.
RegisteredModel tag_invoke(boost::json::value_to_tag<RegisteredModel>, const boost::json::value& entry);
/// `boost::json::value_to<RegisteredItem>(entry)`: "ItemPath" and "ItemType" texts; "Name"
/// where present.
RegisteredItem tag_invoke(boost::json::value_to_tag<RegisteredItem>, const boost::json::value& entry);
/// `boost::json::value_to<EnabledChanged>(event)`: a "NotifyEnabledChanged" event whose
/// Data has "Enabled" true or false.
EnabledChanged tag_invoke(boost::json::value_to_tag<EnabledChanged>, const boost::json::value& event);
/// `boost::json::value_to<LiveParameter>(entry)`, an entry of `get_live_parameters()`:
/// "Id" a text, "Base", "Max" and "Min" numbers; "Group" (a text) and "Repeat" (true or
/// false) where present.
LiveParameter tag_invoke(boost::json::value_to_tag<LiveParameter>, const boost::json::value& entry);
/// `boost::json::value_to<ParameterValue>(entry)`, an entry of `get_live_parameter_values()`
/// or `get_morvel_parameter_values()`: "Id" a text and "Value" a number (an integer stays one).
ParameterValue tag_invoke(boost::json::value_to_tag<ParameterValue>, const boost::json::value& entry);

/// `boost::json::value_from(model)`.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const Model& model);
/// `boost::json::value_from(item)`.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const Item& item);
/// `boost::json::value_from(motion)`.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const Motion& motion);
/// `boost::json::value_from(scene)`.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const Scene& scene);
/// `boost::json::value_from(expression)`.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const Expression& expression);
/// `boost::json::value_from(parameter)`.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const MorvelParameter& parameter);
/// `boost::json::value_from(part)`.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const Part& part);
/// `boost::json::value_from(model)`.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const RegisteredModel& model);
/// `boost::json::value_from(item)`.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const RegisteredItem& item);
/// `boost::json::value_from(change)`: the whole event.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const EnabledChanged& change);
/// `boost::json::value_from(parameter)`: the wire object of a live parameter definition.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const LiveParameter& parameter);
/// `boost::json::value_from(value)`: the wire object {"Id": ..., "Value": ...}.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const ParameterValue& value);

}  // namespace ombrixapi
