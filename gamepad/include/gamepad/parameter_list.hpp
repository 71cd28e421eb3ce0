#pragma once
// The parameters of one set: ids with their ranges, current readings and the readings
// before the last read, turned into the lists the plugin sends (definitions, changes, the
// whole state, the state at rest).
//
// Whatever a reading is, the value that leaves the list is finite and within its range:
// a non-finite reading keeps the value before it, anything else is clamped.

#include "ombrixapi/records.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorivaver {

class ParameterList {
public:
    /// Whether a parameter's values are integers (buttons, 0 or 1) or reals.
    enum class Kind { whole, real };

    /// Adds a parameter from `min` to `max` (min < 0 <= max or 0 = min < max), resting and
    /// starting at 0; it has no previous value, so the first change list holds it.
    void add(std::string id, std::int64_t min, std::int64_t max, Kind kind);

    std::size_t size() const { return entries_.size(); }
    const std::string& id(std::size_t index) const { return entries_[index].id; }
    std::int64_t min(std::size_t index) const { return entries_[index].min; }
    std::int64_t max(std::size_t index) const { return entries_[index].max; }
    Kind kind(std::size_t index) const { return entries_[index].kind; }
    const ombrixapi::Number& value(std::size_t index) const { return entries_[index].value; }
    /// What the parameter at `index` rests at: 0 of its kind.
    ombrixapi::Number rest(std::size_t index) const;

    /// Marks the parameter as sent by the shaping (shaping.hpp): it keeps its definition
    /// here and leaves the value lists below.
    void set_shaped(std::size_t index, bool shaped) { entries_[index].shaped = shaped; }
    void clear_shaped();

    /// Sets the reading of the parameter at `index`.
    void set(std::size_t index, double reading);

    /// Keeps the current values as the previous ones; a read follows.
    void keep_previous();

    /// Definitions with `group`, Base 0, Repeat false, in the order added.
    void append_definitions(std::vector<ombrixapi::LiveParameter>& out, const std::string& group) const;
    /// The values that differ from the previous ones (or have none); shaped ones aside.
    void append_changes(std::vector<ombrixapi::LiveParameterValue>& out) const;
    /// Every value, shaped ones aside.
    void append_values(std::vector<ombrixapi::LiveParameterValue>& out) const;
    /// Every parameter at 0, shaped ones aside.
    void append_resting(std::vector<ombrixapi::LiveParameterValue>& out) const;

private:
    struct Entry {
        std::string id;
        std::int64_t min;
        std::int64_t max;
        Kind kind;
        ombrixapi::Number value;
        std::optional<ombrixapi::Number> previous;
        bool shaped = false;
    };

    std::vector<Entry> entries_;
};

}  // namespace vorivaver
