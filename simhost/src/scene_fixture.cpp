// Building a Scene from a fixture (its format: simhost/README.md), reading fixture files,
// and the built-in default fixture. Every complaint names the place in the fixture.

#include "scene.hpp"

#include "default_scene.hpp"
#include "json_reading.hpp"
#include "request_fields.hpp"
#include "utf8_paths.hpp"

#include "simhost/fixture.hpp"

#include <boost/json/parse.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace simhost {

using boost::json::array;
using boost::json::object;
using boost::json::value;

namespace {

// One object of the fixture and where it stands ("Scenes[0].Models[1]"; empty: the top).
class FixtureObject {
public:
    FixtureObject(const value& node, std::string where) : where_(std::move(where)) {
        if (!node.is_object()) fail("must be an object");
        object_ = &node.get_object();
    }

    [[noreturn]] void fail(const std::string& complaint) const {
        throw FixtureError("fixture: " + (where_.empty() ? std::string("the top level") : where_) + " " + complaint);
    }

    const value& member(std::string_view key) const { return detail::field(*object_, key); }

    std::string text(std::string_view key) const {
        if (!member(key).is_string()) fail("needs a text \"" + std::string(key) + "\"");
        return std::string(member(key).get_string());
    }

    std::string text_or(std::string_view key, std::string fallback) const {
        return member(key).is_null() ? std::move(fallback) : text(key);
    }

    double number(std::string_view key) const {
        if (!detail::is_number(member(key))) fail("needs a number \"" + std::string(key) + "\"");
        return detail::number_of(member(key));
    }

    double number_or(std::string_view key, double fallback) const { return member(key).is_null() ? fallback : number(key); }

    // A list that may be left out (then empty).
    array list(std::string_view key) const {
        if (member(key).is_null()) return {};
        if (!member(key).is_array()) fail("has \"" + std::string(key) + "\" that is not a list");
        return member(key).get_array();
    }

    std::string at(std::string_view key, std::size_t index) const {
        return (where_.empty() ? "" : where_ + ".") + std::string(key) + "[" + std::to_string(index) + "]";
    }

private:
    std::string where_;
    const object* object_ = nullptr;
};

// Calls `read` with each object of the list `key` of `owner` (a list that may be left out).
template <typename Read>
void for_each_object(const FixtureObject& owner, std::string_view key, Read read) {
    const array list = owner.list(key);
    for (std::size_t index = 0; index < list.size(); ++index) read(FixtureObject(list[index], owner.at(key, index)));
}

// A list of objects each with the given text members, and numbers where listed.
array entries(const FixtureObject& owner, std::string_view key, std::initializer_list<std::string_view> texts,
              std::initializer_list<std::string_view> numbers = {}) {
    for_each_object(owner, key, [&](const FixtureObject& entry) {
        for (auto text_key : texts) entry.text(text_key);
        for (auto number_key : numbers) entry.number(number_key);
    });
    return owner.list(key);
}

array parameters_of(const FixtureObject& model) {
    for_each_object(model, "MorvelParameters", [](const FixtureObject& parameter) {
        const double min = parameter.number("Min"), max = parameter.number("Max"), base = parameter.number("Default");
        if (!(min < max && min <= base && base <= max)) parameter.fail("must satisfy Min < Max and Min <= Default <= Max");
    });
    return entries(model, "MorvelParameters", {"Id"});
}

// The path of a model or item being registered, which must be new.
template <typename Registered>
std::string new_path(const std::deque<Registered>& registered, const FixtureObject& entry, std::string_view key) {
    std::string path = entry.text(key);
    if (detail::find_by_path(registered, path)) entry.fail("repeats the path " + path);
    return path;
}

// The registered model or item that a shown one names by its path.
template <typename Registered>
const Registered& registered_at(const std::deque<Registered>& registered, const FixtureObject& entry,
                                std::string_view key) {
    const std::string path = entry.text(key);
    const auto* found = detail::find_by_path(registered, path);
    if (!found) entry.fail("names a path that is not registered: " + path);
    return *found;
}

detail::Placement placement_of(const FixtureObject& shown) {
    detail::Placement placement{shown.number_or("PositionX", 0.0), shown.number_or("PositionY", 0.0),
                                shown.number_or("Scale", 1.0), shown.number_or("Rotation", 0.0)};
    if (placement.scale <= 0.0) shown.fail("needs a \"Scale\" above 0");
    return placement;
}

void check_keys(const FixtureObject& fixture, const object& top) {
    static const std::set<std::string_view> known{"RegisteredModels", "RegisteredItems", "Scenes", "CurrentSceneId",
                                                  "CurrentModelId"};
    for (const auto& member : top)
        if (!known.contains(member.key())) fixture.fail("has an unknown key \"" + std::string(member.key()) + "\"");
}

}  // namespace

namespace detail {

Scene Scene::from_fixture(const value& fixture) {
    const FixtureObject top(fixture, "");
    check_keys(top, fixture.get_object());
    // Numbers that are not finite would reach the plugins as Infinity or NaN.
    if (auto place = non_finite_place(fixture, ""))
        throw FixtureError("fixture: " + place->substr(1) + " is not a finite number");
    Scene scene;
    std::set<std::string> ids;
    const auto claim_id = [&](const FixtureObject& owner, const std::string& id) {
        if (!ids.insert(id).second) owner.fail("repeats the id " + id);
    };

    for_each_object(top, "RegisteredModels", [&](const FixtureObject& model) {
        RegisteredModel registered;
        registered.path = new_path(scene.registered_models_, model, "ModelPath");
        registered.name = model.text_or("Name", detail::stem_of(registered.path));
        registered.icon = model.member("Icon").is_null() ? value(nullptr) : value(model.text("Icon"));
        registered.motions = entries(model, "Motions", {"Name", "MotionPath"});
        registered.parameters = parameters_of(model);
        registered.expressions = entries(model, "Expressions", {"Name", "ExpressionPath"});
        registered.parts = entries(model, "Parts", {"Id"});
        registered.drawables = entries(model, "Drawables", {"Id"});
        registered.parts_tree = model.list("PartsTree");
        scene.registered_models_.push_back(std::move(registered));
    });

    for_each_object(top, "RegisteredItems", [&](const FixtureObject& item) {
        RegisteredItem registered;
        registered.path = new_path(scene.registered_items_, item, "ItemPath");
        registered.name = item.text_or("Name", detail::stem_of(registered.path));
        registered.type = item.text("ItemType");
        registered.motions = entries(item, "Motions", {"Name", "MotionPath"});
        scene.registered_items_.push_back(std::move(registered));
    });

    for_each_object(top, "Scenes", [&](const FixtureObject& record) {
        SceneRecord shown_scene{record.text("SceneId"), ""};
        claim_id(record, shown_scene.id);
        shown_scene.name = record.text_or("Name", shown_scene.id);
        const auto show_all = [&](std::string_view list_key, std::string_view id_key, std::string_view path_key,
                                  const auto& registered, auto& shown, auto show) {
            for_each_object(record, list_key, [&](const FixtureObject& entry) {
                const std::string id = entry.text(id_key);
                claim_id(entry, id);
                shown.push_back(show(registered_at(registered, entry, path_key), id, shown_scene.id, placement_of(entry)));
            });
        };
        show_all("Models", "ModelId", "ModelPath", scene.registered_models_, scene.models_, &Scene::show_model);
        show_all("Items", "ItemId", "ItemPath", scene.registered_items_, scene.items_, &Scene::show_item);
        scene.scenes_.push_back(std::move(shown_scene));
    });

    scene.current_scene_id_ = scene.scenes_.empty() ? value(nullptr) : value(scene.scenes_.front().id);
    if (!top.member("CurrentSceneId").is_null()) {
        const std::string id = top.text("CurrentSceneId");
        if (std::none_of(scene.scenes_.begin(), scene.scenes_.end(), [&](const SceneRecord& each) { return each.id == id; }))
            top.fail("has a \"CurrentSceneId\" that names no scene: " + id);
        scene.current_scene_id_ = id;
    }
    scene.current_model_id_ = scene.models_.empty() ? value(nullptr) : value(scene.models_.front().id);
    if (!top.member("CurrentModelId").is_null()) {
        const std::string id = top.text("CurrentModelId");
        if (!scene.shows_model(id)) top.fail("has a \"CurrentModelId\" that names no shown model: " + id);
        scene.current_model_id_ = id;
    }
    return scene;
}

}  // namespace detail

value read_fixture_file(const std::string& path) {
    std::ifstream file(detail::path_of(path), std::ios::binary);
    if (!file) throw FixtureError("cannot read the fixture file " + path);
    std::ostringstream text;
    text << file.rdbuf();
    boost::system::error_code error;
    value fixture = detail::parse_json(text.str(), error);
    if (error) throw FixtureError("the fixture file " + path + " is not JSON: " + error.message());
    return fixture;
}

value default_fixture() { return boost::json::parse(detail::default_scene_text()); }

void check_fixture(const value& fixture) { detail::Scene::from_fixture(fixture); }

}  // namespace simhost
