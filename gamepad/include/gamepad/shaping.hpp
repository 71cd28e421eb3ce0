#pragma once
// The shapes and derived parameters of one Gamepad, planned for the parameters its
// controller has and computed once a frame without allocating.
//
// Derived parameters are lists of their own, defined after the sets'. A shaped parameter
// (any id: raw, profile name, a set's, a derived one) leaves its place in the value lists and
// is sent after every other parameter with its shaped value; its definition keeps its place
// with the shaped range and, as Base, what its rest becomes.

#include "gamepad/derived_parameters.hpp"
#include "gamepad/parameter_list.hpp"
#include "gamepad/shapes.hpp"
#include "ombrixapi/records.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorivaver {

/// [shape."ID"] and [derived."ID"] of the settings: none by default.
struct ShapingSettings {
    std::map<std::string, Shape, std::less<>> shapes;
    std::map<std::string, Derivation, std::less<>> derived;

    bool empty() const { return shapes.empty() && derived.empty(); }
    friend bool operator==(const ShapingSettings&, const ShapingSettings&) = default;
};

/// Where a parameter's value (before any shape) is read: an input's reading, an entry of a
/// set's list, or a derived parameter.
struct ParameterRef {
    enum class Kind { axis, button, hat_x, hat_y, ball_x, ball_y, set, derived };
    Kind kind = Kind::axis;
    std::size_t index = 0;
    ParameterList* list = nullptr;  ///< the set's list, for Kind::set
    bool named = false;             ///< the input's profile name, not its generic id
};

/// A parameter shapes and derived parameters may name.
struct KnownParameter {
    ParameterRef ref;
    ValueRange range;
    bool whole = false;  ///< integer values (buttons, hats, balls), else reals
};

class Shaping {
public:
    /// Finds a parameter of the controller (not a derived one) by id.
    using Find = std::function<std::optional<KnownParameter>(std::string_view id)>;

    /// Plans `settings` for the parameters `find` knows; each shape and derived parameter
    /// that cannot apply is left out with one log line (when the settings are those of the
    /// plan before, only the lines that plan did not log). `unshaped(ref)` reads a parameter's
    /// value before any shape. A shaped id goes on from the value last sent (the unshaped one
    /// for an id that becomes shaped, its rest for a derived one new to the host) at the next
    /// read, its ramp from there; a threshold keeps its state while its derivation stays.
    /// Returns what the host should get for what left: the derived parameters left out at
    /// rest, and the ids no longer shaped at their unshaped value.
    std::vector<ombrixapi::LiveParameterValue> plan(const ShapingSettings& settings, bool settings_changed, const Find& find,
                                                    const std::function<double(const ParameterRef&)>& unshaped,
                                                    double frame_seconds);

    /// One frame: the values kept as the previous ones, then derived values from their
    /// sources, then each shaped value, its ramp one step further.
    template <typename Unshaped>
    void read(const Unshaped& unshaped);
    /// Whether a ramp fell short of its value at the last read: the next reads move it on,
    /// whatever the inputs do.
    bool ramping() const { return ramping_; }

    /// The ids of the controller's parameters that are shaped (derived ones aside).
    const std::vector<ParameterRef>& shaped_inputs() const { return shaped_inputs_; }

    const ParameterList& derived() const { return derived_; }
    /// A derived parameter's current value, before its shape.
    double derived_value(std::size_t index) const;
    /// A derived id's parameter, when it is planned.
    std::optional<KnownParameter> find_derived(std::string_view id);

    /// The shaped values at rest of the parameters of `list` (a set's list that is going).
    void append_resting_of(const ParameterList& list, std::vector<ombrixapi::LiveParameterValue>& out) const;
    /// The value last sent of a shaped id.
    std::optional<double> sent_value(std::string_view id) const;

    /// Shaped ranges and Bases in place of the unshaped ones.
    void reshape_definitions(std::vector<ombrixapi::LiveParameter>& definitions) const;
    /// The shaped values that changed, every one, or every one at rest.
    void append_changes(std::vector<ombrixapi::LiveParameterValue>& out) const;
    void append_values(std::vector<ombrixapi::LiveParameterValue>& out) const;
    void append_resting(std::vector<ombrixapi::LiveParameterValue>& out) const;
    /// The records these lists add at most.
    std::size_t most_records() const { return derived_.size() + shaped_.size(); }

private:
    struct Shaped {
        std::string id;
        ParameterRef source;
        ShapeFunction shape;
        double step = 0.0;  // of the ramp, a frame
        double sent = 0.0;
        std::optional<double> previous;
    };
    struct Derived {
        std::string id;
        Derivation derivation;
        ParameterRef first;
        std::optional<ParameterRef> second;
        ValueRange first_range;
        ValueRange second_range;
        std::optional<Threshold> threshold;
    };

    // What a plan carries over from the one before, by id.
    struct Before {
        std::map<std::string, double, std::less<>> sent;          // every value last sent
        std::map<std::string, bool, std::less<>> switched_on;     // thresholds of unchanged derivations
    };
    Before before() const;
    void plan_derived(const ShapingSettings& settings, const Find& find, const Before& before);
    void plan_shapes(const ShapingSettings& settings, const Find& find,
                     const std::function<double(const ParameterRef&)>& unshaped, double frame_seconds,
                     const Before& before);
    template <typename Unshaped>
    void read_derived(const Unshaped& unshaped);
    void read_derived(std::size_t index, double first, double second);

    std::vector<Derived> derived_plans_;   // in the order they are computed (sources first)
    std::vector<std::size_t> derived_at_;  // each plan's place in derived_
    ParameterList derived_;                // by id
    std::vector<Shaped> shaped_;           // by id
    std::vector<ParameterRef> shaped_inputs_;
    std::vector<std::string> mistakes_;  // what the last plan could not apply, a log line each
    bool ramping_ = false;
};

template <typename Unshaped>
void Shaping::read_derived(const Unshaped& unshaped) {
    for (std::size_t i = 0; i < derived_plans_.size(); ++i) {
        const Derived& plan = derived_plans_[i];
        read_derived(i, unshaped(plan.first), plan.second ? unshaped(*plan.second) : 0.0);
    }
}

template <typename Unshaped>
void Shaping::read(const Unshaped& unshaped) {
    derived_.keep_previous();
    read_derived(unshaped);
    ramping_ = false;
    for (Shaped& shaped : shaped_) {
        shaped.previous = shaped.sent;
        const double target = shaped.shape(unshaped(shaped.source));
        shaped.sent = ramp_towards(shaped.sent, target, shaped.step);
        if (shaped.sent != target) ramping_ = true;
    }
}

}  // namespace vorivaver
