#include "gamepad_search.hpp"

#include "constants.hpp"
#include "ombrixapi/log.hpp"
#include "ombrixapi/printable_text.hpp"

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

std::string lower_case(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The smaller of two places, either of which may be missing.
std::optional<std::size_t> earlier(std::optional<std::size_t> a, std::optional<std::size_t> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

std::optional<std::size_t> place_of(const std::unordered_map<std::string, std::size_t>& places, const std::string& key) {
    const auto found = places.find(key);
    if (found == places.end()) return std::nullopt;
    return found->second;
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

ControllerRules::ControllerRules(const ControllerSettings& settings) {
    for (std::size_t i = 0; i < settings.prefer.size(); ++i) {
        prefer_names_.emplace(settings.prefer[i], i);  // an entry given twice keeps its first place
        prefer_guids_.emplace(lower_case(settings.prefer[i]), i);
    }
    for (const std::string& entry : settings.ignore) {
        ignore_names_.insert(entry);
        ignore_guids_.insert(lower_case(entry));
    }
}

bool ControllerRules::ignored(const AttachedJoystick& joystick) const {
    return ignore_names_.contains(joystick.name) || ignore_guids_.contains(lower_case(joystick.guid));
}

std::optional<std::size_t> ControllerRules::preference(const AttachedJoystick& joystick) const {
    if (prefer_names_.empty()) return std::nullopt;
    return earlier(place_of(prefer_names_, joystick.name), place_of(prefer_guids_, lower_case(joystick.guid)));
}

std::optional<std::size_t> choose_joystick(const std::vector<AttachedJoystick>& joysticks,
                                           const ControllerChoice& choice) {
    const auto first = [&](auto&& wanted) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < joysticks.size(); ++i)
            if (!choice.rules.ignored(joysticks[i]) && wanted(joysticks[i])) return i;
        return std::nullopt;
    };
    if (const auto& chosen = choice.chosen) {
        if (auto found = first([&](const AttachedJoystick& j) { return j.instance_id == chosen->instance_id; })) return found;
        if (auto found = first([&](const AttachedJoystick& j) { return j.guid == chosen->guid; })) return found;
    }
    // The first attached of the earliest prefer entry that names one: the joystick of the
    // lowest place, the lower index between two of one place.
    std::optional<std::size_t> preferred;
    std::size_t preferred_place = 0;
    for (std::size_t i = 0; i < joysticks.size(); ++i) {
        if (choice.rules.ignored(joysticks[i])) continue;
        const auto place = choice.rules.preference(joysticks[i]);
        if (place && (!preferred || *place < preferred_place)) {
            preferred = i;
            preferred_place = *place;
        }
    }
    if (preferred) return preferred;
    if (const auto& guid = choice.last_guid)
        if (auto found = first([&](const AttachedJoystick& j) { return j.guid == *guid; })) return found;
    return first([](const AttachedJoystick&) { return true; });
}

std::optional<std::size_t> next_joystick(const std::vector<AttachedJoystick>& joysticks, std::int32_t held_instance,
                                         const ControllerRules& rules) {
    const auto held = std::find_if(joysticks.begin(), joysticks.end(),
                                   [&](const AttachedJoystick& j) { return j.instance_id == held_instance; });
    const std::size_t start = held == joysticks.end() ? 0 : static_cast<std::size_t>(held - joysticks.begin());
    for (std::size_t step = 1; step <= joysticks.size(); ++step) {
        const std::size_t i = (start + step) % joysticks.size();
        if (joysticks[i].instance_id != held_instance && !rules.ignored(joysticks[i])) return i;
    }
    return std::nullopt;
}

void log_joysticks(const std::vector<AttachedJoystick>& joysticks, std::int32_t held_instance,
                   const ControllerRules& rules) {
    for (const auto& joystick : joysticks) {
        const bool preferred = rules.preference(joystick).has_value();
        const char* status = rules.ignored(joystick)          ? "ignored"
                             : joystick.instance_id == held_instance ? (preferred ? "held, preferred" : "held")
                             : preferred                             ? "preferred"
                                                                     : "not held";
        ombrixapi::log_line("Joystick " + std::to_string(joystick.index) + ": \"" + ombrixapi::printable_text(joystick.name) +
                            "\", GUID " + joystick.guid + ", USB " + usb_ids(joystick) + ", " + status);
    }
}

void log_unplugged(const std::vector<AttachedJoystick>& before, const std::vector<AttachedJoystick>& now) {
    const auto still_attached = [&](const AttachedJoystick& joystick) {
        return std::any_of(now.begin(), now.end(),
                           [&](const AttachedJoystick& j) { return j.instance_id == joystick.instance_id; });
    };
    std::vector<const AttachedJoystick*> gone;
    for (const auto& joystick : before)
        if (!still_attached(joystick)) gone.push_back(&joystick);
    for (std::size_t i = 0; i < gone.size(); ++i) {
        const bool none_left = now.empty() && i + 1 == gone.size();
        ombrixapi::log_line("Joystick unplugged: \"" + ombrixapi::printable_text(gone[i]->name) + "\", GUID " + gone[i]->guid +
                            (none_left ? "; no controller attached" : ""));
    }
}

boost::asio::awaitable<FoundGamepad> find_gamepad(std::shared_ptr<const ControllerChoice> choice) {
    boost::asio::steady_timer pause(co_await boost::asio::this_coro::executor);
    std::vector<std::int32_t> logged;  // the joysticks last logged while none could be held
    for (;;) {
        const auto joysticks = attached_joysticks();
        if (const auto chosen = choose_joystick(joysticks, *choice)) {
            const AttachedJoystick& joystick = joysticks[*chosen];
            if (SDL_Joystick* opened = SDL_JoystickOpen(joystick.index)) {
                log_joysticks(joysticks, joystick.instance_id, choice->rules);
                auto gamepad = std::make_unique<Gamepad>(std::make_unique<SdlJoystick>(opened), std::string(APP_NAME));
                co_return FoundGamepad{std::move(gamepad), joysticks};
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
