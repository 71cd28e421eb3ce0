#pragma once
// Which controller to hold, and finding it: the settings' preferred and ignored controllers,
// the one chosen with Tab for this run, and the one held last. The search waits until SDL
// lists a controller it may hold, opens it, and logs every attached joystick with what
// became of it, so that a user can copy a name or GUID into the settings file.

#include "settings/settings.hpp"
#include "gamepad/gamepad.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vorivaver {

/// One joystick as SDL lists it now.
struct AttachedJoystick {
    int index = 0;                  ///< SDL's device index
    std::int32_t instance_id = -1;  ///< tells apart two of one model
    std::string name;
    std::string guid;  ///< SDL's text form
    std::uint16_t vendor = 0;  ///< USB ids; 0 when SDL knows none
    std::uint16_t product = 0;
};

/// Every joystick SDL lists, by device index.
std::vector<AttachedJoystick> attached_joysticks();

/// The settings' prefer and ignore entries as sets, built once per settings change, so that
/// a look costs the same whatever the lists' lengths. An entry names a joystick by its name
/// exactly, or by its GUID with letter case aside.
class ControllerRules {
public:
    ControllerRules() = default;
    explicit ControllerRules(const ControllerSettings& settings);

    bool ignored(const AttachedJoystick& joystick) const;
    /// The place in `prefer` of the first entry naming `joystick`; nothing when none does.
    std::optional<std::size_t> preference(const AttachedJoystick& joystick) const;

private:
    std::unordered_map<std::string, std::size_t> prefer_names_;  // each entry's first place
    std::unordered_map<std::string, std::size_t> prefer_guids_;  // in lower case
    std::unordered_set<std::string> ignore_names_;
    std::unordered_set<std::string> ignore_guids_;  // in lower case
};

/// The controller the user chose with Tab, held for the rest of the run whenever attached.
struct ChosenController {
    std::int32_t instance_id = -1;
    std::string guid;  ///< finds it again after it was plugged in anew
};

/// Everything the choice of the held controller depends on.
struct ControllerChoice {
    ControllerRules rules;
    std::optional<ChosenController> chosen;
    /// The GUID of the controller held last, found again before any other that the rules
    /// leave open (the lowest index of that GUID).
    std::optional<std::string> last_guid;
};

/// The position in `joysticks` of the one to hold, nothing when every one is ignored. In
/// this order: the chosen one; the first attached of each `prefer` entry, in the entries'
/// order; the last held one; the first one. An ignored joystick is never held.
std::optional<std::size_t> choose_joystick(const std::vector<AttachedJoystick>& joysticks, const ControllerChoice& choice);

/// The position of the first joystick after the one with `held_instance` (wrapping round)
/// that is not ignored; nothing when there is no other.
std::optional<std::size_t> next_joystick(const std::vector<AttachedJoystick>& joysticks, std::int32_t held_instance,
                                         const ControllerRules& rules);

/// One line per joystick: index, name, GUID, USB ids, and whether it is held, ignored or
/// preferred ("held" for `held_instance`).
void log_joysticks(const std::vector<AttachedJoystick>& joysticks, std::int32_t held_instance,
                   const ControllerRules& rules);

/// One line for each joystick of `before` that `now` no longer lists; the last one adds
/// that no controller is attached when `now` is empty.
void log_unplugged(const std::vector<AttachedJoystick>& before, const std::vector<AttachedJoystick>& now);

/// What a search found: the Gamepad, and the joysticks attached when it was chosen (those
/// it logged), against which a later change of devices is told.
struct FoundGamepad {
    std::unique_ptr<Gamepad> gamepad;
    std::vector<AttachedJoystick> attached;
};

/// A new Gamepad on the joystick `choose_joystick` picks, once there is one (looking every
/// 0.5 s), after logging the attached joysticks. While every attached joystick is ignored,
/// they are logged once for each change of what is attached. `choice` is read at every
/// look, so a change the frame loop makes to it counts at the next. A joystick that SDL
/// cannot open is logged and looked for again after the pause.
boost::asio::awaitable<FoundGamepad> find_gamepad(std::shared_ptr<const ControllerChoice> choice);

}  // namespace vorivaver
