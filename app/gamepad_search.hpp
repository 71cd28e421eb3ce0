#pragma once
// Finding the controller to read: waits until SDL reports a joystick and prefers the one
// whose GUID the frame loop remembered.

#include "gamepad/gamepad.hpp"

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <optional>
#include <string>

namespace vorivaver {

/// A new Gamepad once at least one joystick exists (looking every 0.5 s): the lowest-index
/// joystick whose GUID text equals `guid`, or joystick 0 when none does or no GUID is given.
/// A joystick that SDL cannot open is logged and looked for again after the pause.
boost::asio::awaitable<std::unique_ptr<Gamepad>> find_gamepad(std::optional<std::string> guid = std::nullopt);

}  // namespace vorivaver
