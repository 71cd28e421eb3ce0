#include "ombrixapi/views.hpp"

#include "ombrixapi/errors.hpp"
#include "ombrixapi/json_text.hpp"
#include "ombrixapi/printable_text.hpp"

#include <string_view>

namespace ombrixapi {
namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// The fields of one entry of a reply. A typed field that is missing or of another type
// means the reply is not what the host sends: a ReplyFormatError that names the field.
class EntryReader {
public:
    EntryReader(const value& entry, std::string_view what) : entry_(entry), what_(what) {
        if (!entry.is_object()) refuse("is not an object");
        object_ = &entry.get_object();
    }

    const object& json() const { return *object_; }

    std::string text(std::string_view key) const {
        const auto* member = object_->if_contains(key);
        if (!member || !member->is_string()) refuse("has no text \"" + std::string(key) + "\"");
        return std::string(member->get_string());
    }

    std::optional<std::string> optional_text(std::string_view key) const {
        if (!present(key)) return std::nullopt;
        return text(key);
    }

    Number number(std::string_view key) const {
        const auto* member = object_->if_contains(key);
        if (member && member->is_int64()) return member->get_int64();
        if (member && member->is_uint64()) return static_cast<double>(member->get_uint64());
        if (member && member->is_double()) return member->get_double();
        refuse("has no number \"" + std::string(key) + "\"");
    }

    std::optional<double> optional_number(std::string_view key) const {
        if (!present(key)) return std::nullopt;
        return std::visit([](auto n) { return static_cast<double>(n); }, number(key));
    }

    std::optional<bool> optional_flag(std::string_view key) const {
        if (!present(key)) return std::nullopt;
        const auto& member = object_->at(key);
        if (!member.is_bool()) refuse("has no true or false \"" + std::string(key) + "\"");
        return member.get_bool();
    }

    // A list of records where present; none where missing or null.
    template <typename Record>
    std::vector<Record> list(std::string_view key) const {
        if (!present(key)) return {};
        const auto& member = object_->at(key);
        if (!member.is_array()) refuse("has no list \"" + std::string(key) + "\"");
        return boost::json::value_to<std::vector<Record>>(member);
    }

private:
    bool present(std::string_view key) const {
        const auto* member = object_->if_contains(key);
        return member && !member->is_null();
    }

    [[noreturn]] void refuse(const std::string& why) const {
        throw ReplyFormatError(std::string(what_) + " entry " + why + ": " +
                               cut_to_bytes(to_json_text(entry_), LOGGED_TEXT_LIMIT));
    }

    const value& entry_;
    std::string_view what_;
    const object* object_ = nullptr;
};

// A record written back: its typed fields first, then the entry's other fields.
value written(object typed, const object& json) {
    for (const auto& member : json)
        if (!typed.contains(member.key())) typed.emplace(member.key(), member.value());
    return typed;
}

// An optional field is written only when it is there.
template <typename Field>
object with(object typed, std::string_view key, const std::optional<Field>& field) {
    if (field) typed.emplace(key, *field);
    return typed;
}

template <typename Record>
array list_of(const std::vector<Record>& records) {
    array list;
    list.reserve(records.size());
    for (const auto& record : records) list.push_back(boost::json::value_from(record));
    return list;
}

}  // namespace

std::optional<EnabledChanged> enabled_change(const object& event) {
    const auto* method = event.if_contains("Method");
    const auto* data = event.if_contains("Data");
    if (!method || *method != "NotifyEnabledChanged" || !data || !data->is_object()) return std::nullopt;
    const auto* enabled = data->get_object().if_contains("Enabled");
    if (!enabled || !enabled->is_bool()) return std::nullopt;
    return EnabledChanged{enabled->get_bool()};
}

Model tag_invoke(boost::json::value_to_tag<Model>, const value& entry) {
    const EntryReader read(entry, "model");
    return {read.text("ModelId"), read.json()};
}

Item tag_invoke(boost::json::value_to_tag<Item>, const value& entry) {
    const EntryReader read(entry, "item");
    return {read.text("ItemId"), read.text("ItemType"), read.json()};
}

Motion tag_invoke(boost::json::value_to_tag<Motion>, const value& entry) {
    const EntryReader read(entry, "motion");
    return {read.text("Name"), read.text("MotionPath"), read.json()};
}

Scene tag_invoke(boost::json::value_to_tag<Scene>, const value& entry) {
    const EntryReader read(entry, "scene");
    return {read.text("SceneId"), read.optional_text("Name"), read.list<Model>("Models"), read.list<Item>("Items"),
            read.json()};
}

Expression tag_invoke(boost::json::value_to_tag<Expression>, const value& entry) {
    const EntryReader read(entry, "expression");
    return {read.text("Name"), read.text("ExpressionPath"), read.json()};
}

MorvelParameter tag_invoke(boost::json::value_to_tag<MorvelParameter>, const value& entry) {
    const EntryReader read(entry, "model parameter");
    return {read.text("Id"),
            read.optional_number("Min"),
            read.optional_number("Max"),
            read.optional_number("Default"),
            read.optional_number("Value"),
            read.json()};
}

Part tag_invoke(boost::json::value_to_tag<Part>, const value& entry) {
    const EntryReader read(entry, "part");
    return {read.text("Id"), read.optional_text("Name"), read.json()};
}

RegisteredModel tag_invoke(boost::json::value_to_tag<RegisteredModel>, const value& entry) {
    const EntryReader read(entry, "registered model");
    return {read.text("ModelPath"), read.optional_text("Name"), read.json()};
}

RegisteredItem tag_invoke(boost::json::value_to_tag<RegisteredItem>, const value& entry) {
    const EntryReader read(entry, "registered item");
    return {read.text("ItemPath"), read.text("ItemType"), read.optional_text("Name"), read.json()};
}

EnabledChanged tag_invoke(boost::json::value_to_tag<EnabledChanged>, const value& event) {
    const EntryReader read(event, "NotifyEnabledChanged event");
    if (const auto change = enabled_change(read.json())) return *change;
    throw ReplyFormatError("not a NotifyEnabledChanged event with \"Enabled\" true or false: " +
                           cut_to_bytes(to_json_text(event), LOGGED_TEXT_LIMIT));
}

LiveParameter tag_invoke(boost::json::value_to_tag<LiveParameter>, const value& entry) {
    const EntryReader read(entry, "live parameter");
    return {.id = read.text("Id"),
            .group = read.optional_text("Group").value_or(""),
            .base = read.number("Base"),
            .max = read.number("Max"),
            .min = read.number("Min"),
            .repeat = read.optional_flag("Repeat").value_or(false)};
}

ParameterValue tag_invoke(boost::json::value_to_tag<ParameterValue>, const value& entry) {
    const EntryReader read(entry, "parameter value");
    return {read.text("Id"), read.number("Value")};
}

void tag_invoke(boost::json::value_from_tag, value& out, const Model& model) {
    out = written({{"ModelId", model.model_id}}, model.json);
}

void tag_invoke(boost::json::value_from_tag, value& out, const Item& item) {
    out = written({{"ItemId", item.item_id}, {"ItemType", item.item_type}}, item.json);
}

void tag_invoke(boost::json::value_from_tag, value& out, const Motion& motion) {
    out = written({{"Name", motion.name}, {"MotionPath", motion.motion_path}}, motion.json);
}

void tag_invoke(boost::json::value_from_tag, value& out, const Scene& scene) {
    object typed = with({{"SceneId", scene.scene_id}}, "Name", scene.name);
    typed.emplace("Models", list_of(scene.models));
    typed.emplace("Items", list_of(scene.items));
    out = written(std::move(typed), scene.json);
}

void tag_invoke(boost::json::value_from_tag, value& out, const Expression& expression) {
    out = written({{"Name", expression.name}, {"ExpressionPath", expression.expression_path}}, expression.json);
}

void tag_invoke(boost::json::value_from_tag, value& out, const MorvelParameter& parameter) {
    object typed = with({{"Id", parameter.id}}, "Min", parameter.min);
    typed = with(std::move(typed), "Max", parameter.max);
    typed = with(std::move(typed), "Default", parameter.default_value);
    out = written(with(std::move(typed), "Value", parameter.value), parameter.json);
}

void tag_invoke(boost::json::value_from_tag, value& out, const Part& part) {
    out = written(with({{"Id", part.id}}, "Name", part.name), part.json);
}

void tag_invoke(boost::json::value_from_tag, value& out, const RegisteredModel& model) {
    out = written(with({{"ModelPath", model.model_path}}, "Name", model.name), model.json);
}

void tag_invoke(boost::json::value_from_tag, value& out, const RegisteredItem& item) {
    out = written(with({{"ItemPath", item.item_path}, {"ItemType", item.item_type}}, "Name", item.name), item.json);
}

void tag_invoke(boost::json::value_from_tag, value& out, const EnabledChanged& change) {
    out = object{{"Type", "Event"}, {"Method", "NotifyEnabledChanged"}, {"Data", object{{"Enabled", change.enabled}}}};
}

void tag_invoke(boost::json::value_from_tag, value& out, const LiveParameter& parameter) { out = to_json(parameter); }

void tag_invoke(boost::json::value_from_tag, value& out, const ParameterValue& value) { out = to_json(value); }

}  // namespace ombrixapi
