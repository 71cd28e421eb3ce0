// The scene's entries under the page's own names. Ids are the host's own or the fixture's
// and are shown whole, as the page selects a model by its id; names and paths may come
// from a plugin (RegisterModel) and are shortened.

#include "view/shown_scene.hpp"

#include "request_fields.hpp"
#include "view/shown_text.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace simhost::detail {

using boost::json::array;
using boost::json::object;
using boost::json::value;

namespace {

void add_placement(object& entry, const ShownObject& shown_object) {
    entry["sceneId"] = shown_object.scene_id;
    entry["x"] = shown_object.placement.position_x;
    entry["y"] = shown_object.placement.position_y;
    entry["scale"] = shown_object.placement.scale;
    entry["rotation"] = shown_object.placement.rotation;
    entry["motion"] = shown(shown_object.playing_motion);
}

// A colour whose "R", "G" and "B" are numbers from 0 to 1 as a CSS colour, for a swatch
// beside its text; null for any other colour.
value swatch_of(const value& color) {
    const object* fields = color.if_object();
    if (!fields) return nullptr;
    std::string css = "rgb(";
    for (const std::string_view key : {"R", "G", "B"}) {
        const value* component = fields->if_contains(key);
        if (!component || !is_number(*component)) return nullptr;
        const double share = number_of(*component);
        if (!(share >= 0.0 && share <= 1.0)) return nullptr;
        css += std::to_string(std::lround(share * 255.0));
        css += key == "B" ? ")" : ", ";
    }
    return value(css);
}

// The active expressions in starting order, each with the name the model lists it under.
array active_expressions(const ShownModel& model) {
    array expressions;
    for (const auto& path : model.active_expressions) {
        const auto& listed = model.kind->expressions;
        const auto found = std::find_if(listed.begin(), listed.end(), [&](const value& entry) {
            return entry.get_object().at("ExpressionPath").get_string() == path;
        });
        const value name = found == listed.end() ? value(path) : found->get_object().at("Name");
        expressions.push_back(object{{"name", shown(name)}, {"path", shortened(path)}});
    }
    return expressions;
}

object model_entry(const ShownModel& model) {
    object entry{{"id", model.id}, {"name", shortened(model.kind->name)}, {"path", shortened(model.kind->path)}};
    add_placement(entry, model);
    entry["multiply"] = shown(model.colors.multiply);
    entry["multiplySwatch"] = swatch_of(model.colors.multiply);
    entry["screen"] = shown(model.colors.screen);
    entry["screenSwatch"] = swatch_of(model.colors.screen);
    entry["expressions"] = active_expressions(model);
    return entry;
}

object item_entry(const ShownItem& item) {
    object entry{{"id", item.id},
                 {"name", shortened(item.kind->name)},
                 {"type", shortened(item.kind->type)},
                 {"path", shortened(item.kind->path)}};
    add_placement(entry, item);
    return entry;
}

// The first `kept` of `shown_objects` as entries.
template <typename Shown, typename Entry>
array first_entries(const std::vector<Shown>& shown_objects, std::size_t kept, Entry entry) {
    array entries;
    for (std::size_t index = 0; index < std::min(kept, shown_objects.size()); ++index)
        entries.push_back(entry(shown_objects[index]));
    return entries;
}

std::size_t left_out(std::size_t count, std::size_t kept) { return count > kept ? count - kept : 0; }

}  // namespace

object shown_scene(const Scene& scene) {
    return {{"currentModelId", scene.current_model_id()},
            {"models", first_entries(scene.models(), KEPT_MODELS, model_entry)},
            {"items", first_entries(scene.items(), KEPT_ITEMS, item_entry)},
            {"modelsLeftOut", left_out(scene.models().size(), KEPT_MODELS)},
            {"itemsLeftOut", left_out(scene.items().size(), KEPT_ITEMS)}};
}

}  // namespace simhost::detail
