#include "live_parameters.hpp"

#include "messages.hpp"
#include "request_fields.hpp"

#include <utility>
#include <vector>

namespace simhost::detail {

using boost::json::array;
using boost::json::object;
using boost::json::value;

namespace {

void check_definition(const object& definition) {
    text_field(definition, "Id");
    const double base = number_field(definition, "Base");
    const double max = number_field(definition, "Max");
    const double min = number_field(definition, "Min");
    if (!(min < max && min <= base && base <= max))
        throw invalid_data("live parameter " + std::string(definition.at("Id").get_string()) +
                           " must satisfy Min < Max and Min <= Base <= Max");
}

}  // namespace

LiveParameters::LiveParameters(std::function<bool(std::string_view)> is_model,
                               std::function<void(const std::string&, const value&)> value_changed)
    : is_model_(std::move(is_model)), value_changed_(std::move(value_changed)) {}

object LiveParameters::insert(const object& data) {
    const array& definitions = array_field(data, "LiveParameters");
    for (const auto& element : definitions) check_definition(object_element(element, "LiveParameters"));
    for (const auto& element : definitions) {
        const object& definition = element.get_object();
        definitions_[std::string(definition.at("Id").get_string())] = definition;
    }
    return {};
}

object LiveParameters::set_values(const object& data) {
    check_model(data);
    std::vector<std::pair<std::string, value>> updates;
    for (const auto& element : array_field(data, "LiveParameterValues")) {
        const object& record = object_element(element, "LiveParameterValues");
        std::string id = text_field(record, "Id");
        number_field(record, "Value");
        updates.emplace_back(std::move(id), record.at("Value"));
    }
    for (auto& [id, number] : updates) {
        auto [kept, inserted] = values_.try_emplace(id, number);
        if (!inserted && kept->second == number) continue;
        kept->second = number;
        if (value_changed_) value_changed_(id, number);
    }
    return {};
}

object LiveParameters::values(const object& data) const {
    check_model(data);
    array records;
    if (const auto ids = optional_text_list(data, "LiveParameterIds")) {
        for (const auto& id : *ids) {
            if (const auto found = values_.find(id); found != values_.end()) records.push_back(value_record(id, found->second));
        }
    } else {
        for (const auto& [id, number] : values_) records.push_back(value_record(id, number));
    }
    return single_member("LiveParameterValues", std::move(records));
}

object LiveParameters::list() const {
    array definitions;
    for (const auto& [id, definition] : definitions_) definitions.push_back(definition);
    return single_member("LiveParameters", std::move(definitions));
}

void LiveParameters::check_model(const object& data) const {
    const auto& model_id = field(data, "ModelId");
    if (model_id.is_null()) return;
    if (!model_id.is_string() || !is_model_(model_id.get_string()))
        throw unknown_reference("InvalidModelId", "ModelId", model_id);
}

}  // namespace simhost::detail
