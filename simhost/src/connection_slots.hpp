#pragma once
// A count of open connections held to a most. Each open connection holds a `Slot` and gives
// it back when the slot is destroyed, so a connection returns its place however it ends.

#include <cstddef>
#include <memory>
#include <optional>

namespace simhost::detail {

class ConnectionSlots {
    struct Count {
        std::size_t held = 0;
        bool refusal_told = false;  // since a slot was last given back
    };

public:
    /// One place among the most; given back when destroyed (a moved-from slot holds none).
    class Slot {
    public:
        Slot(Slot&&) noexcept = default;
        ~Slot();

    private:
        friend class ConnectionSlots;
        explicit Slot(std::shared_ptr<Count> count) : count_(std::move(count)) {}

        std::shared_ptr<Count> count_;  // shared, so a slot may outlive its `ConnectionSlots`
    };

    explicit ConnectionSlots(std::size_t most) : most_(most) {}

    std::size_t most() const { return most_; }
    /// A slot, or none while `most()` are held.
    std::optional<Slot> take();
    /// After `take()` found none: true only for the first refusal since a slot was last given
    /// back, so that a full listener is logged once and not once per connection.
    bool first_refusal();

private:
    std::size_t most_;
    std::shared_ptr<Count> count_ = std::make_shared<Count>();
};

}  // namespace simhost::detail
