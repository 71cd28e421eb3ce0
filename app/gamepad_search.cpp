#include "gamepad_search.hpp"

#include "constants.hpp"
#include "ombrixapi/log.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <SDL.h>

#include <chrono>

namespace vorivaver {
namespace {

constexpr auto LOOK_AGAIN = std::chrono::milliseconds(500);

// The index to open: the first joystick with `guid`, else 0. Reading a device's GUID
// needs no open, so no joystick is opened only to be compared.
int choose_index(const std::optional<std::string>& guid) {
    if (guid) {
        const int count = SDL_NumJoysticks();
        for (int index = 0; index < count; ++index)
            if (guid_text(SDL_JoystickGetDeviceGUID(index)) == *guid) return index;
    }
    return 0;
}

}  // namespace

boost::asio::awaitable<std::unique_ptr<Gamepad>> find_gamepad(std::optional<std::string> guid) {
    boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor);
    for (;;) {
        if (SDL_NumJoysticks() > 0) {
            const int index = choose_index(guid);
            if (SDL_Joystick* joystick = SDL_JoystickOpen(index)) {
                co_return std::make_unique<Gamepad>(std::make_unique<SdlJoystick>(joystick), std::string(APP_NAME));
            }
            ombrixapi::log_line("Cannot open joystick " + std::to_string(index) + ": " + SDL_GetError());
        }
        pause.expires_after(LOOK_AGAIN);
        co_await pause.async_wait(boost::asio::use_awaitable);
    }
}

}  // namespace vorivaver
