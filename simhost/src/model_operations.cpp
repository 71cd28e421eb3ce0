// What a shown model is doing and how it is built: model parameters, motions,
// expressions, colours, parts and drawables.

#include "scene.hpp"

#include "messages.hpp"
#include "request_fields.hpp"

#include <algorithm>

namespace simhost::detail {

using boost::json::array;
using boost::json::object;
using boost::json::value;

namespace {

std::string_view text_member(const value& entry, std::string_view key) { return entry.get_object().at(key).get_string(); }

const value* find_entry(const array& entries, std::string_view key, std::string_view wanted) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const value& entry) { return text_member(entry, key) == wanted; });
    return found == entries.end() ? nullptr : &*found;
}

// The expression a request names by its "ExpressionPath", among the model's.
std::string expression_path_of(const ShownModel& model, const object& data) {
    const auto& path = field(data, "ExpressionPath");
    if (!path.is_string() || !find_entry(model.kind->expressions, "ExpressionPath", path.get_string()))
        throw unknown_reference("InvalidExpressionPath", "ExpressionPath", path);
    return std::string(path.get_string());
}

// A colour is an object the host keeps as sent; null leaves the colour as it is.
Colors colors_of(const object& data) {
    Colors colors{field(data, "MultiplyColor"), field(data, "ScreenColor")};
    for (const auto* color : {&colors.multiply, &colors.screen})
        if (!color->is_null() && !color->is_object()) throw invalid_data("a colour must be an object or null");
    return colors;
}

// Both colours null take the tint off: that is how a plugin undoes the colours it set.
void apply(Colors& target, const Colors& colors) {
    if (colors.multiply.is_null() && colors.screen.is_null()) {
        target = Colors{};
        return;
    }
    if (!colors.multiply.is_null()) target.multiply = colors.multiply;
    if (!colors.screen.is_null()) target.screen = colors.screen;
}

// SetDrawablesColor and SetPartsColor: every listed id must be one of the model's.
void color_entries(std::map<std::string, Colors>& colored, const array& entries, const object& data,
                   std::string_view ids_key) {
    const auto ids = text_list(data, ids_key);
    const Colors colors = colors_of(data);
    for (const auto& id : ids)
        if (!find_entry(entries, "Id", id)) throw invalid_data("the model has no " + std::string(ids_key) + " entry " + id);
    for (const auto& id : ids) apply(colored[id], colors);
}

// Parts and drawables as the fixture gives them, with their current colours.
array colored_entries(const array& entries, const std::map<std::string, Colors>& colored) {
    array result;
    for (const auto& entry : entries) {
        object shown = entry.get_object();
        const auto found = colored.find(std::string(text_member(entry, "Id")));
        const Colors colors = found == colored.end() ? Colors{} : found->second;
        shown["MultiplyColor"] = colors.multiply;
        shown["ScreenColor"] = colors.screen;
        result.push_back(std::move(shown));
    }
    return result;
}

}  // namespace

object Scene::get_morvel_parameters(const object& data) {
    const ShownModel& model = model_named(data);
    array parameters;
    for (const auto& definition : model.kind->parameters) {
        object parameter = definition.get_object();
        parameter["Value"] = model.parameter_values.at(std::string(text_member(definition, "Id")));
        parameters.push_back(std::move(parameter));
    }
    return single_member("MorvelParameters", std::move(parameters));
}

object Scene::set_morvel_parameter_values(const object& data) {
    ShownModel& model = model_named(data);
    std::vector<std::pair<std::string, value>> updates;
    for (const auto& element : array_field(data, "MorvelParameterValues")) {
        const object& record = object_element(element, "MorvelParameterValues");
        std::string id = text_field(record, "Id");
        number_field(record, "Value");
        if (!model.parameter_values.contains(id)) throw invalid_data("the model has no parameter " + id);
        updates.emplace_back(std::move(id), record.at("Value"));
    }
    for (auto& [id, number] : updates) model.parameter_values[id] = std::move(number);
    return {};
}

object Scene::get_morvel_parameter_values(const object& data) {
    const ShownModel& model = model_named(data);
    array records;
    if (const auto ids = optional_text_list(data, "MorvelParameterIds")) {
        for (const auto& id : *ids) {
            const auto found = model.parameter_values.find(id);
            if (found == model.parameter_values.end()) throw invalid_data("the model has no parameter " + id);
            records.push_back(value_record(id, found->second));
        }
    } else {
        for (const auto& definition : model.kind->parameters) {
            const std::string id(text_member(definition, "Id"));
            records.push_back(value_record(id, model.parameter_values.at(id)));
        }
    }
    return single_member("MorvelParameterValues", std::move(records));
}

object Scene::reset_morvel_parameter_values(const object& data) {
    ShownModel& model = model_named(data);
    for (const auto& definition : model.kind->parameters)
        model.parameter_values[std::string(text_member(definition, "Id"))] = definition.get_object().at("Default");
    return {};
}

object Scene::get_motions(const object& data) { return single_member("Motions", *motion_owner_named(data).motions); }

object Scene::start_motion(const object& data) {
    ShownObject& owner = motion_owner_named(data);
    const auto& path = field(data, "MotionPath");
    if (!path.is_string() || !find_entry(*owner.motions, "MotionPath", path.get_string()))
        throw unknown_reference("InvalidMotionPath", "MotionPath", path);
    owner.playing_motion = path;
    started_motions_.push_back({owner.id, std::string(path.get_string())});
    if (motion_started_) motion_started_(started_motions_.back());
    return {};
}

object Scene::stop_motion(const object& data) {
    motion_owner_named(data).playing_motion = nullptr;
    return {};
}

object Scene::set_drawables_color(const object& data) {
    ShownModel& model = model_named(data);
    color_entries(model.drawable_colors, model.kind->drawables, data, "DrawableIds");
    return {};
}

object Scene::set_parts_color(const object& data) {
    ShownModel& model = model_named(data);
    color_entries(model.part_colors, model.kind->parts, data, "PartIds");
    return {};
}

object Scene::set_model_color(const object& data) {
    ShownModel& model = model_named(data);
    apply(model.colors, colors_of(data));
    return {};
}

object Scene::get_drawables(const object& data) {
    const ShownModel& model = model_named(data);
    return single_member("Drawables", colored_entries(model.kind->drawables, model.drawable_colors));
}

object Scene::get_parts(const object& data) {
    const ShownModel& model = model_named(data);
    return single_member("Parts", colored_entries(model.kind->parts, model.part_colors));
}

object Scene::get_parts_tree(const object& data) { return single_member("Children", model_named(data).kind->parts_tree); }

object Scene::start_expression(const object& data) {
    ShownModel& model = model_named(data);
    std::string path = expression_path_of(model, data);
    if (std::find(model.active_expressions.begin(), model.active_expressions.end(), path) == model.active_expressions.end())
        model.active_expressions.push_back(std::move(path));
    return {};
}

object Scene::stop_expression(const object& data) {
    ShownModel& model = model_named(data);
    std::erase(model.active_expressions, expression_path_of(model, data));
    return {};
}

object Scene::stop_all_expressions(const object& data) {
    model_named(data).active_expressions.clear();
    return {};
}

object Scene::get_expressions(const object& data) {
    const ShownModel& model = model_named(data);
    array expressions;
    for (const auto& definition : model.kind->expressions) {
        object expression = definition.get_object();
        const auto path = text_member(definition, "ExpressionPath");
        expression["Active"] = std::find(model.active_expressions.begin(), model.active_expressions.end(), path) !=
                               model.active_expressions.end();
        expressions.push_back(std::move(expression));
    }
    return single_member("Expressions", std::move(expressions));
}

}  // namespace simhost::detail
