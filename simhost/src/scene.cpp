// The scene's request table, its lookups and the entries its replies list.

#include "scene.hpp"

#include "messages.hpp"
#include "request_fields.hpp"

#include <algorithm>

namespace simhost::detail {

using boost::json::object;
using boost::json::value;

namespace {

template <typename Shown>
Shown* find_by_id(std::vector<Shown>& shown, const value& id) {
    if (!id.is_string()) return nullptr;
    const auto found = std::find_if(shown.begin(), shown.end(), [&](const Shown& each) { return each.id == id.get_string(); });
    return found == shown.end() ? nullptr : &*found;
}

void add_placement(object& entry, const ShownObject& shown) {
    entry.emplace("SceneId", shown.scene_id);
    entry.emplace("PositionX", shown.placement.position_x);
    entry.emplace("PositionY", shown.placement.position_y);
    entry.emplace("Scale", shown.placement.scale);
    entry.emplace("Rotation", shown.placement.rotation);
}

}  // namespace

const std::map<std::string, Scene::Operation, std::less<>>& Scene::operations() {
    static const std::map<std::string, Operation, std::less<>> table{
        {"GetMorvelParameters", &Scene::get_morvel_parameters},
        {"SetMorvelParameterValues", &Scene::set_morvel_parameter_values},
        {"GetMorvelParameterValues", &Scene::get_morvel_parameter_values},
        {"ResetMorvelParameterValues", &Scene::reset_morvel_parameter_values},
        {"GetScenes", &Scene::get_scenes},
        {"GetCurrentSceneId", &Scene::get_current_scene_id},
        {"GetModels", &Scene::get_models},
        {"GetCurrentModelId", &Scene::get_current_model_id},
        {"AddModel", &Scene::add_model},
        {"ChangeModel", &Scene::change_model},
        {"RemoveModel", &Scene::remove_model},
        {"MoveModel", &Scene::move_model},
        {"ResetPose", &Scene::reset_pose},
        {"RegisterModel", &Scene::register_model},
        {"GetRegisteredModels", &Scene::get_registered_models},
        {"GetRegisteredModelIcons", &Scene::get_registered_model_icons},
        {"GetItems", &Scene::get_items},
        {"AddItem", &Scene::add_item},
        {"RemoveItem", &Scene::remove_item},
        {"MoveItem", &Scene::move_item},
        {"GetRegisteredItems", &Scene::get_registered_items},
        {"GetMotions", &Scene::get_motions},
        {"StartMotion", &Scene::start_motion},
        {"StopMotion", &Scene::stop_motion},
        {"SetDrawablesColor", &Scene::set_drawables_color},
        {"SetPartsColor", &Scene::set_parts_color},
        {"SetModelColor", &Scene::set_model_color},
        {"GetDrawables", &Scene::get_drawables},
        {"GetParts", &Scene::get_parts},
        {"GetPartsTree", &Scene::get_parts_tree},
        {"StartExpression", &Scene::start_expression},
        {"StopExpression", &Scene::stop_expression},
        {"StopAllExpressions", &Scene::stop_all_expressions},
        {"GetExpressions", &Scene::get_expressions},
    };
    return table;
}

std::optional<object> Scene::answer(std::string_view method, const object& data) {
    const auto found = operations().find(method);
    if (found == operations().end()) return std::nullopt;
    return (this->*found->second)(data);
}

bool Scene::shows_model(std::string_view model_id) const {
    return std::any_of(models_.begin(), models_.end(), [&](const ShownModel& model) { return model.id == model_id; });
}

bool Scene::select_model(std::string_view model_id) {
    if (!shows_model(model_id)) return false;
    current_model_id_ = value(model_id);
    return true;
}

ShownModel& Scene::model_named(const object& data) {
    const auto& id = field(data, "ModelId");
    if (auto* model = find_by_id(models_, id)) return *model;
    throw unknown_reference("InvalidModelId", "ModelId", id);
}

ShownItem& Scene::item_named(const object& data) {
    const auto& id = field(data, "ItemId");
    if (auto* item = find_by_id(items_, id)) return *item;
    throw unknown_reference("InvalidItemId", "ItemId", id);
}

ShownObject& Scene::motion_owner_named(const object& data) {
    const auto& id = field(data, "ModelId");
    if (auto* model = find_by_id(models_, id)) return *model;
    if (auto* item = find_by_id(items_, id); item && item->kind->type == MODEL_ITEM_TYPE) return *item;
    throw unknown_reference("InvalidModelId", "ModelId", id);
}

const RegisteredModel& Scene::registered_model_at(const object& data) {
    const auto& path = field(data, "ModelPath");
    if (const auto* registered = path.is_string() ? find_by_path(registered_models_, path.get_string()) : nullptr)
        return *registered;
    throw unknown_reference("InvalidModelPath", "ModelPath", path);
}

const RegisteredItem& Scene::registered_item_at(const object& data) {
    const auto& path = field(data, "ItemPath");
    if (const auto* registered = path.is_string() ? find_by_path(registered_items_, path.get_string()) : nullptr)
        return *registered;
    throw unknown_reference("InvalidItemPath", "ItemPath", path);
}

const SceneRecord& Scene::scene_named(const object& data) {
    const auto& id = field(data, "SceneId");
    const auto found = std::find_if(scenes_.begin(), scenes_.end(), [&](const SceneRecord& scene) {
        return id.is_string() && scene.id == id.get_string();
    });
    if (found != scenes_.end()) return *found;
    throw unknown_reference("InvalidSceneId", "SceneId", id);
}

void Scene::place(ShownObject& shown, std::string id, std::string scene_id, const Placement& placement,
                  const boost::json::array& motions) {
    shown.id = std::move(id);
    shown.scene_id = std::move(scene_id);
    shown.placement = shown.initial_placement = placement;
    shown.motions = &motions;
}

ShownModel Scene::show_model(const RegisteredModel& kind, std::string id, std::string scene_id,
                             const Placement& placement) {
    ShownModel model;
    place(model, std::move(id), std::move(scene_id), placement, kind.motions);
    model.kind = &kind;
    for (const auto& parameter : kind.parameters) {
        const object& definition = parameter.get_object();
        model.parameter_values[std::string(definition.at("Id").get_string())] = definition.at("Default");
    }
    return model;
}

ShownItem Scene::show_item(const RegisteredItem& kind, std::string id, std::string scene_id,
                           const Placement& placement) {
    ShownItem item;
    place(item, std::move(id), std::move(scene_id), placement, kind.motions);
    item.kind = &kind;
    return item;
}

std::string Scene::new_id(std::string_view prefix) {
    std::string id;
    do {
        id = std::string(prefix) + "-" + std::to_string(++id_counter_);
    } while (id_in_use(id));
    return id;
}

bool Scene::id_in_use(std::string_view id) const {
    return shows_model(id) ||
           std::any_of(items_.begin(), items_.end(), [&](const ShownItem& item) { return item.id == id; }) ||
           std::any_of(scenes_.begin(), scenes_.end(), [&](const SceneRecord& scene) { return scene.id == id; });
}

bool Scene::is_current(const ShownModel& model) const {
    return current_model_id_.is_string() && current_model_id_.get_string() == model.id;
}

object Scene::model_entry(const ShownModel& model) {
    object entry;
    entry.emplace("ModelId", model.id);
    entry.emplace("ModelPath", model.kind->path);
    entry.emplace("Name", model.kind->name);
    add_placement(entry, model);
    entry.emplace("MultiplyColor", model.colors.multiply);
    entry.emplace("ScreenColor", model.colors.screen);
    entry.emplace("PlayingMotion", model.playing_motion);
    return entry;
}

object Scene::item_entry(const ShownItem& item) {
    object entry;
    entry.emplace("ItemId", item.id);
    entry.emplace("ItemType", item.kind->type);
    entry.emplace("ItemPath", item.kind->path);
    entry.emplace("Name", item.kind->name);
    add_placement(entry, item);
    entry.emplace("PlayingMotion", item.playing_motion);
    return entry;
}

}  // namespace simhost::detail
