#pragma once
// Each binding's state as the window shows it.

#include <cstdint>
#include <string>
#include <vector>

namespace vorivaver {

struct BindingStatus {
    /// refused: its settings have a mistake; idle: it cannot act with this controller and host.
    enum class State { off, on, idle, refused };

    std::string name;  ///< "Binding 3 (PadA, hold)"
    State state = State::off;
    /// Why it is refused or idle, or the host's last refusal of it; empty when none.
    std::string detail;

    friend bool operator==(const BindingStatus&, const BindingStatus&) = default;
};

struct BindingStatuses {
    std::vector<BindingStatus> bindings;  ///< in the order of the settings
    std::uint64_t version = 0;            ///< counts the changes of `bindings`
};

}  // namespace vorivaver
