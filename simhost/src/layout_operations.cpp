// What the scene shows and where: scenes, shown models and items, and the registered ones.

#include "scene.hpp"

#include "icon_file.hpp"
#include "messages.hpp"
#include "request_fields.hpp"
#include "utf8_paths.hpp"

#include <algorithm>
#include <cmath>

namespace simhost::detail {

using boost::json::array;
using boost::json::object;
using boost::json::value;

namespace {

// MoveModel and MoveItem: absolute placement sets the fields given; relative placement
// moves and turns by them and multiplies the scale. Null fields leave the placement alone;
// "Delay" and "InterpolationType" are checked only, as the simulated move is instant.
void move(ShownObject& shown, const object& data) {
    const bool absolute = flag_field(data, "Absolute");
    const auto x = optional_number(data, "PositionX");
    const auto y = optional_number(data, "PositionY");
    const auto scale = optional_number(data, "Scale");
    const auto rotation = optional_number(data, "Rotation");
    const auto delay = optional_number(data, "Delay");
    optional_text(data, "InterpolationType");
    if (scale && *scale <= 0.0) throw invalid_data("\"Scale\" must be above 0");
    if (delay && *delay < 0.0) throw invalid_data("\"Delay\" must not be negative");
    Placement placement = shown.placement;
    if (absolute) {
        placement.position_x = x.value_or(placement.position_x);
        placement.position_y = y.value_or(placement.position_y);
        placement.scale = scale.value_or(placement.scale);
        placement.rotation = rotation.value_or(placement.rotation);
    } else {
        placement.position_x += x.value_or(0.0);
        placement.position_y += y.value_or(0.0);
        placement.scale *= scale.value_or(1.0);
        placement.rotation += rotation.value_or(0.0);
    }
    // Relative moves add up: a placement that overflows would be answered as Infinity.
    for (double coordinate : {placement.position_x, placement.position_y, placement.scale, placement.rotation})
        if (!std::isfinite(coordinate)) throw invalid_data("the move would take the placement beyond finite numbers");
    shown.placement = placement;
}

// A reply listing the entry of each element of `range`.
template <typename Range, typename Entry>
object listing(std::string_view key, const Range& range, Entry entry) {
    array list;
    for (const auto& element : range) list.push_back(entry(element));
    return single_member(key, std::move(list));
}

template <typename Shown>
void erase_shown(std::vector<Shown>& shown, const Shown& gone) {
    std::erase_if(shown, [&](const Shown& each) { return &each == &gone; });
}

}  // namespace

object Scene::get_scenes(const object&) {
    array scenes;
    for (const auto& scene : scenes_) {
        array models;
        for (const auto& model : models_)
            if (model.scene_id == scene.id) models.push_back(model_entry(model));
        array items;
        for (const auto& item : items_)
            if (item.scene_id == scene.id) items.push_back(item_entry(item));
        object entry;
        entry.emplace("SceneId", scene.id);
        entry.emplace("Name", scene.name);
        entry.emplace("Models", std::move(models));
        entry.emplace("Items", std::move(items));
        scenes.push_back(std::move(entry));
    }
    return single_member("Scenes", std::move(scenes));
}

object Scene::get_current_scene_id(const object&) { return single_member("SceneId", current_scene_id_); }

object Scene::get_models(const object&) { return listing("Models", models_, model_entry); }

object Scene::get_current_model_id(const object&) { return single_member("ModelId", current_model_id_); }

object Scene::add_model(const object& data) {
    const RegisteredModel& kind = registered_model_at(data);
    std::string scene_id;
    if (field(data, "SceneId").is_null()) {
        // No scene: the host opens a new window for the model, and it gets the focus.
        scene_id = new_id("scene");
        scenes_.push_back({scene_id, "Window " + std::to_string(scenes_.size() + 1)});
        current_scene_id_ = scene_id;
    } else {
        scene_id = scene_named(data).id;
    }
    models_.push_back(show_model(kind, new_id("model"), std::move(scene_id), Placement{}));
    current_model_id_ = models_.back().id;
    return single_member("ModelId", value(models_.back().id));
}

// The replacement stands where the old model stood, and is selected if the old one was:
// a model changed elsewhere does not take the user's selection.
object Scene::change_model(const object& data) {
    ShownModel& old_model = model_named(data);
    const RegisteredModel& kind = registered_model_at(data);
    ShownModel replacement = show_model(kind, new_id("model"), old_model.scene_id, old_model.placement);
    replacement.initial_placement = old_model.initial_placement;
    const bool was_current = is_current(old_model);
    old_model = std::move(replacement);
    if (was_current) current_model_id_ = old_model.id;
    return single_member("ModelId", value(old_model.id));
}

// Removing the selected model selects the first one still shown.
object Scene::remove_model(const object& data) {
    const ShownModel& model = model_named(data);
    const bool was_current = is_current(model);
    erase_shown(models_, model);
    if (was_current) current_model_id_ = models_.empty() ? value(nullptr) : value(models_.front().id);
    return {};
}

object Scene::move_model(const object& data) {
    move(model_named(data), data);
    return {};
}

// The pose is where the model stood when it was shown.
object Scene::reset_pose(const object& data) {
    ShownModel& model = model_named(data);
    model.placement = model.initial_placement;
    return {};
}

object Scene::register_model(const object& data) {
    const auto& path = field(data, "ModelPath");
    if (!path.is_string() || path.get_string().empty()) throw unknown_reference("InvalidModelPath", "ModelPath", path);
    const auto icon_path = optional_text(data, "IconPath");
    const std::string model_path(path.get_string());
    auto registered = std::find_if(registered_models_.begin(), registered_models_.end(),
                                   [&](const RegisteredModel& each) { return each.path == model_path; });
    if (registered == registered_models_.end()) {
        registered = registered_models_.emplace(registered_models_.end());
        registered->path = model_path;
        registered->name = stem_of(model_path);
    }
    // The host reads the icon file itself; one it refuses leaves the model without an icon.
    if (icon_path) {
        IconFile icon = read_icon_file(*icon_path);
        registered->icon = icon.base64 ? value(std::move(*icon.base64)) : value(nullptr);
        if (!icon.base64 && icon_refused_)
            icon_refused_("icon of " + model_path + " not read: " + *icon_path + " " + icon.refusal);
    }
    return single_member("ModelPath", value(model_path));
}

object Scene::get_registered_models(const object&) {
    return listing("RegisteredModels", registered_models_, [](const RegisteredModel& registered) {
        return object{{"ModelPath", registered.path}, {"Name", registered.name}};
    });
}

object Scene::get_registered_model_icons(const object& data) {
    return listing("RegisteredModelIcons", text_list(data, "ModelPaths"), [&](const std::string& path) {
        const RegisteredModel& registered = registered_model_at(single_member("ModelPath", value(path)));
        return object{{"ModelPath", registered.path}, {"Icon", registered.icon}};
    });
}

object Scene::get_items(const object&) { return listing("Items", items_, item_entry); }

object Scene::add_item(const object& data) {
    std::string scene_id = scene_named(data).id;
    const RegisteredItem& kind = registered_item_at(data);
    items_.push_back(show_item(kind, new_id("item"), std::move(scene_id), Placement{}));
    return single_member("ItemId", value(items_.back().id));
}

object Scene::remove_item(const object& data) {
    erase_shown(items_, item_named(data));
    return {};
}

object Scene::move_item(const object& data) {
    move(item_named(data), data);
    return {};
}

object Scene::get_registered_items(const object&) {
    return listing("RegisteredItems", registered_items_, [](const RegisteredItem& registered) {
        return object{{"ItemPath", registered.path}, {"ItemType", registered.type}, {"Name", registered.name}};
    });
}

}  // namespace simhost::detail
