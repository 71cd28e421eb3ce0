#pragma once
// The scene the host serves: the models and items registered in it, the scenes with the
// models and items shown in them, and what each shown model is doing (placement, motion,
// model parameter values, expressions, colours). Answers the scene, model, item, motion,
// model-parameter, expression, colour and structure requests; pure logic, refusals are
// thrown as `Refusal`. The fixture format and reply shapes are in simhost/README.md.

#include "simhost/fixture.hpp"
#include "simhost/records.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simhost::detail {

/// A model the host can show, as registered: its path and what it is made of. The lists
/// hold the fixture's objects unchanged.
struct RegisteredModel {
    std::string path;
    std::string name;
    boost::json::value icon;         ///< Base64 text, or null
    boost::json::array motions;      ///< {"Name", "MotionPath", ...}
    boost::json::array parameters;   ///< {"Id", "Min", "Max", "Default", ...}
    boost::json::array expressions;  ///< {"Name", "ExpressionPath", ...}
    boost::json::array parts;        ///< {"Id", ...}
    boost::json::array drawables;    ///< {"Id", ...}
    boost::json::array parts_tree;   ///< the top-level nodes, free form
};

/// An item the host can show, as registered. Only "Quelfa" items have motions.
struct RegisteredItem {
    std::string path;
    std::string name;
    std::string type;
    boost::json::array motions;
};

struct Placement {
    double position_x = 0.0;
    double position_y = 0.0;
    double scale = 1.0;
    double rotation = 0.0;
};

struct Colors {
    boost::json::value multiply;  ///< as the plugin sent it; null until set
    boost::json::value screen;
};

/// What shown models and items share: a place in a scene and, for those with motions,
/// the motion playing now.
struct ShownObject {
    std::string id;
    std::string scene_id;
    Placement placement;
    Placement initial_placement;
    boost::json::value playing_motion;  ///< the "MotionPath" started last, null when stopped
    const boost::json::array* motions = nullptr;  ///< of its registered model or item
};

struct ShownModel : ShownObject {
    const RegisteredModel* kind = nullptr;
    std::map<std::string, boost::json::value> parameter_values;
    std::vector<std::string> active_expressions;  ///< expression paths, in starting order
    Colors colors;
    std::map<std::string, Colors> part_colors;
    std::map<std::string, Colors> drawable_colors;
};

struct ShownItem : ShownObject {
    const RegisteredItem* kind = nullptr;
};

struct SceneRecord {
    std::string id;
    std::string name;
};

class Scene {
public:
    /// Builds the scene a fixture describes; throws `FixtureError` saying what is wrong where.
    static Scene from_fixture(const boost::json::value& fixture);

    Scene(Scene&&) = default;
    Scene& operator=(Scene&&) = default;

    /// The reply Data for a scene request; no value when `method` is not one of them.
    std::optional<boost::json::object> answer(std::string_view method, const boost::json::object& data);

    bool shows_model(std::string_view model_id) const;
    /// The simulated user selects the shown model `model_id`; false, and nothing changes,
    /// when no model shown has that id.
    bool select_model(std::string_view model_id);
    /// The id of the model selected last (GetCurrentModelId's answer); null when none is shown.
    const boost::json::value& current_model_id() const { return current_model_id_; }
    const std::vector<ShownModel>& models() const { return models_; }
    const std::vector<ShownItem>& items() const { return items_; }
    const std::vector<StartedMotion>& started_motions() const { return started_motions_; }
    /// Hears of every motion started.
    void on_motion_started(std::function<void(const StartedMotion&)> listener) { motion_started_ = std::move(listener); }
    /// Receives a line for each icon file that RegisterModel names but the host refuses to read.
    void on_icon_refused(std::function<void(const std::string& line)> listener) { icon_refused_ = std::move(listener); }

private:
    Scene() = default;
    using Operation = boost::json::object (Scene::*)(const boost::json::object&);
    static const std::map<std::string, Operation, std::less<>>& operations();

    // Model parameters.
    boost::json::object get_morvel_parameters(const boost::json::object& data);
    boost::json::object set_morvel_parameter_values(const boost::json::object& data);
    boost::json::object get_morvel_parameter_values(const boost::json::object& data);
    boost::json::object reset_morvel_parameter_values(const boost::json::object& data);
    // Scenes.
    boost::json::object get_scenes(const boost::json::object& data);
    boost::json::object get_current_scene_id(const boost::json::object& data);
    // Models.
    boost::json::object get_models(const boost::json::object& data);
    boost::json::object get_current_model_id(const boost::json::object& data);
    boost::json::object add_model(const boost::json::object& data);
    boost::json::object change_model(const boost::json::object& data);
    boost::json::object remove_model(const boost::json::object& data);
    boost::json::object move_model(const boost::json::object& data);
    boost::json::object reset_pose(const boost::json::object& data);
    boost::json::object register_model(const boost::json::object& data);
    boost::json::object get_registered_models(const boost::json::object& data);
    boost::json::object get_registered_model_icons(const boost::json::object& data);
    // Items.
    boost::json::object get_items(const boost::json::object& data);
    boost::json::object add_item(const boost::json::object& data);
    boost::json::object remove_item(const boost::json::object& data);
    boost::json::object move_item(const boost::json::object& data);
    boost::json::object get_registered_items(const boost::json::object& data);
    // Motions.
    boost::json::object get_motions(const boost::json::object& data);
    boost::json::object start_motion(const boost::json::object& data);
    boost::json::object stop_motion(const boost::json::object& data);
    // Colours.
    boost::json::object set_drawables_color(const boost::json::object& data);
    boost::json::object set_parts_color(const boost::json::object& data);
    boost::json::object set_model_color(const boost::json::object& data);
    // Structure.
    boost::json::object get_drawables(const boost::json::object& data);
    boost::json::object get_parts(const boost::json::object& data);
    boost::json::object get_parts_tree(const boost::json::object& data);
    // Expressions.
    boost::json::object start_expression(const boost::json::object& data);
    boost::json::object stop_expression(const boost::json::object& data);
    boost::json::object stop_all_expressions(const boost::json::object& data);
    boost::json::object get_expressions(const boost::json::object& data);

    // Lookups by the request's field; each refuses with the field's own error type.
    ShownModel& model_named(const boost::json::object& data);            // "ModelId"
    ShownItem& item_named(const boost::json::object& data);              // "ItemId"
    ShownObject& motion_owner_named(const boost::json::object& data);    // "ModelId": model or "Quelfa" item
    const RegisteredModel& registered_model_at(const boost::json::object& data);  // "ModelPath"
    const RegisteredItem& registered_item_at(const boost::json::object& data);    // "ItemPath"
    const SceneRecord& scene_named(const boost::json::object& data);     // "SceneId"

    static ShownModel show_model(const RegisteredModel& kind, std::string id, std::string scene_id,
                                 const Placement& placement);
    static ShownItem show_item(const RegisteredItem& kind, std::string id, std::string scene_id,
                               const Placement& placement);
    static void place(ShownObject& shown, std::string id, std::string scene_id, const Placement& placement,
                      const boost::json::array& motions);
    std::string new_id(std::string_view prefix);
    bool id_in_use(std::string_view id) const;
    bool is_current(const ShownModel& model) const;

    static boost::json::object model_entry(const ShownModel& model);
    static boost::json::object item_entry(const ShownItem& item);

    // Registered entries live in deques so shown objects can point at them.
    std::deque<RegisteredModel> registered_models_;
    std::deque<RegisteredItem> registered_items_;
    std::vector<SceneRecord> scenes_;
    std::vector<ShownModel> models_;
    std::vector<ShownItem> items_;
    boost::json::value current_scene_id_;
    boost::json::value current_model_id_;
    int id_counter_ = 0;
    std::vector<StartedMotion> started_motions_;
    std::function<void(const StartedMotion&)> motion_started_;
    std::function<void(const std::string&)> icon_refused_;
};

/// The registered model or item at `path`; null when none is.
template <typename Registered>
const Registered* find_by_path(const std::deque<Registered>& registered, std::string_view path) {
    for (const auto& entry : registered)
        if (entry.path == path) return &entry;
    return nullptr;
}

/// The type of item that is itself a model and has motions.
inline constexpr std::string_view MODEL_ITEM_TYPE = "Quelfa";

}  // namespace simhost::detail
