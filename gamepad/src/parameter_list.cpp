#include "gamepad/parameter_list.hpp"

#include <algorithm>
#include <cmath>

namespace vorivaver {
namespace {

ombrixapi::Number rest_of(ParameterList::Kind kind) {
    if (kind == ParameterList::Kind::whole) return std::int64_t{0};
    return 0.0;
}

}  // namespace

void ParameterList::add(std::string id, std::int64_t min, std::int64_t max, Kind kind) {
    entries_.push_back({std::move(id), min, max, kind, rest_of(kind), std::nullopt});
}

void ParameterList::set(std::size_t index, double reading) {
    Entry& entry = entries_[index];
    if (!std::isfinite(reading)) return;
    const double kept = std::clamp(reading, static_cast<double>(entry.min), static_cast<double>(entry.max));
    if (entry.kind == Kind::whole) {
        entry.value = static_cast<std::int64_t>(std::lround(kept));
    } else {
        entry.value = kept + 0.0;  // -0.0 would reach the wire as "-0.0"
    }
}

ombrixapi::Number ParameterList::rest(std::size_t index) const { return rest_of(entries_[index].kind); }

void ParameterList::clear_shaped() {
    for (Entry& entry : entries_) entry.shaped = false;
}

void ParameterList::keep_previous() {
    for (Entry& entry : entries_) entry.previous = entry.value;
}

void ParameterList::append_definitions(std::vector<ombrixapi::LiveParameter>& out, const std::string& group) const {
    for (const Entry& entry : entries_)
        out.push_back({.id = entry.id, .group = group, .base = std::int64_t{0}, .max = entry.max, .min = entry.min,
                       .repeat = false});
}

void ParameterList::append_changes(std::vector<ombrixapi::LiveParameterValue>& out) const {
    for (const Entry& entry : entries_)
        if (!entry.shaped && entry.previous != entry.value) out.push_back({entry.id, entry.value});
}

void ParameterList::append_values(std::vector<ombrixapi::LiveParameterValue>& out) const {
    for (const Entry& entry : entries_)
        if (!entry.shaped) out.push_back({entry.id, entry.value});
}

void ParameterList::append_resting(std::vector<ombrixapi::LiveParameterValue>& out) const {
    for (const Entry& entry : entries_)
        if (!entry.shaped) out.push_back({entry.id, rest_of(entry.kind)});
}

}  // namespace vorivaver
