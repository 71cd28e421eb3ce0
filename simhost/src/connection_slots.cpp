#include "connection_slots.hpp"

namespace simhost::detail {

ConnectionSlots::Slot::~Slot() {
    if (!count_) return;
    --count_->held;
    count_->refusal_told = false;
}

std::optional<ConnectionSlots::Slot> ConnectionSlots::take() {
    if (count_->held >= most_) return std::nullopt;
    ++count_->held;
    return Slot(count_);
}

bool ConnectionSlots::first_refusal() {
    if (count_->refusal_told) return false;
    count_->refusal_told = true;
    return true;
}

}  // namespace simhost::detail
