#include "gamepad_search.hpp"

#include "constants.hpp"
#include "printable_text.hpp"
#include "ombrixapi/log.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace vorivaver {
namespace {

constexpr auto LOOK_AGAIN = std::chrono::milliseconds(500);

bool same_guid(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool listed(const std::vector<std::string>& entries, const AttachedJoystick& joystick) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& entry) { return names_joystick(entry, joystick); });
}

std::string usb_ids(const AttachedJoystick& joystick) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x", joystick.vendor, joystick.product);
    return text;
}

std::vector<std::int32_t> instances(const std::vector<AttachedJoystick>& joysticks) {
    std::vector<std::int32_t> ids;
    for (const auto& joystick : joysticks) ids.push_back(joystick.instance_id);
    return ids;
}

}  // namespace

std::vector<AttachedJoystick> attached_joysticks() {
    std::vector<AttachedJoystick> joysticks;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        const char* name = SDL_JoystickNameForIndex(index);
        joysticks.push_back({.index = index,
                             .instance_id = SDL_JoystickGetDeviceInstanceID(index),
                             .name = name ? name : "",
                             .guid = guid_text(SDL_JoystickGetDeviceGUID(index)),
                             .vendor = SDL_JoystickGetDeviceVendor(index),
                             .product = SDL_JoystickGetDeviceProduct(index)});
    }
    return joysticks;
}

bool names_joystick(const std::string& entry, const AttachedJoystick& joystick) {
    return entry == joystick.name || same_guid(entry, joystick.guid);
}

std::optional<std::size_t> choose_joystick(const std::vector<AttachedJoystick>& joysticks,
                                           const ControllerChoice& choice) {
    const auto first = [&](auto&& wanted) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < joysticks.size(); ++i)
            if (!listed(choice.rules.ignore, joysticks[i]) && wanted(joysticks[i])) return i;
        return std::nullopt;
    };
    if (const auto& chosen = choice.chosen) {
        if (auto found = first([&](const AttachedJoystick& j) { return j.instance_id == chosen->instance_id; })) return found;
        if (auto found = first([&](const AttachedJoystick& j) { return j.guid == chosen->guid; })) return found;
    }
    for (const std::string& entry : choice.rules.prefer)
        if (auto found = first([&](const AttachedJoystick& j) { return names_joystick(entry, j); })) return found;
    if (const auto& guid = choice.last_guid)
        if (auto found = first([&](const AttachedJoystick& j) { return j.guid == *guid; })) return found;
    return first([](const AttachedJoystick&) { return true; });
}

std::optional<std::size_t> next_joystick(const std::vector<AttachedJoystick>& joysticks, std::int32_t held_instance,
                                         const ControllerSettings& rules) {
    const auto held = std::find_if(joysticks.begin(), joysticks.end(),
                                   [&](const AttachedJoystick& j) { return j.instance_id == held_instance; });
    const std::size_t start = held == joysticks.end() ? 0 : static_cast<std::size_t>(held - joysticks.begin());
    for (std::size_t step = 1; step <= joysticks.size(); ++step) {
        const std::size_t i = (start + step) % joysticks.size();
        if (joysticks[i].instance_id != held_instance && !listed(rules.ignore, joysticks[i])) return i;
    }
    return std::nullopt;
}

void log_joysticks(const std::vector<AttachedJoystick>& joysticks, std::int32_t held_instance,
                   const ControllerSettings& rules) {
    for (const auto& joystick : joysticks) {
        const bool preferred = listed(rules.prefer, joystick);
        const char* status = listed(rules.ignore, joystick)   ? "ignored"
                             : joystick.instance_id == held_instance ? (preferred ? "held, preferred" : "held")
                             : preferred                             ? "preferred"
                                                                     : "not held";
        ombrixapi::log_line("Joystick " + std::to_string(joystick.index) + ": \"" + printable(joystick.name) +
                            "\", GUID " + joystick.guid + ", USB " + usb_ids(joystick) + ", " + status);
    }
}

boost::asio::awaitable<std::unique_ptr<Gamepad>> find_gamepad(std::shared_ptr<const ControllerChoice> choice) {
    boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor);
    std::vector<std::int32_t> logged;  // the joysticks last logged while none could be held
    for (;;) {
        const auto joysticks = attached_joysticks();
        if (const auto chosen = choose_joystick(joysticks, *choice)) {
            const AttachedJoystick& joystick = joysticks[*chosen];
            if (SDL_Joystick* opened = SDL_JoystickOpen(joystick.index)) {
                log_joysticks(joysticks, joystick.instance_id, choice->rules);
                co_return std::make_unique<Gamepad>(std::make_unique<SdlJoystick>(opened), std::string(APP_NAME));
            }
            ombrixapi::log_line("Cannot open joystick " + std::to_string(joystick.index) + ": " + SDL_GetError());
        } else if (!joysticks.empty() && instances(joysticks) != logged) {
            log_joysticks(joysticks, -1, choice->rules);
            logged = instances(joysticks);
        }
        pause.expires_after(LOOK_AGAIN);
        co_await pause.async_wait(boost::asio::use_awaitable);
    }
}

}  // namespace vorivaver
