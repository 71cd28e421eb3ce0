#include "ombrixapi/records.hpp"

#include <cstring>
#include <stdexcept>

namespace ombrixapi {

InterpolationType::InterpolationType(std::string_view name) {
    if (name.size() > MAX_BYTES) {
        throw std::length_error("an interpolation type name has at most " + std::to_string(MAX_BYTES) + " bytes, not " +
                                std::to_string(name.size()));
    }
    std::memcpy(bytes_, name.data(), name.size());
    size_ = static_cast<unsigned char>(name.size());
}

boost::json::value to_json(const Number& number) {
    return std::visit([](auto n) { return boost::json::value(n); }, number);
}

boost::json::object to_json(const LiveParameter& parameter) {
    boost::json::object object;
    object.reserve(6);
    object.emplace("Id", parameter.id);
    object.emplace("Group", parameter.group);
    object.emplace("Base", to_json(parameter.base));
    object.emplace("Max", to_json(parameter.max));
    object.emplace("Min", to_json(parameter.min));
    object.emplace("Repeat", parameter.repeat);
    return object;
}

boost::json::object to_json(const ParameterValue& value) {
    boost::json::object object;
    object.reserve(2);
    object.emplace("Id", value.id);
    object.emplace("Value", to_json(value.value));
    return object;
}

}  // namespace ombrixapi
