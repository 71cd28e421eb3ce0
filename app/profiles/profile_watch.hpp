#pragma once
// Profiles as the frame loop follows them: while the settings hold a profile and a client
// is enabled, the host is asked for its current model once every PROFILE_ASK_INTERVAL and
// at each enabling (one GetCurrentModelId; GetModels only when the id is not the one it
// knows), and the profile that names it is in force (profile_choice.hpp). With no profile,
// nothing is ever asked.
//
// Each question is one guarded call (host_connection.hpp): it holds up a frame at most
// GUARD_TIMEOUT, and a lost connection or a time-out is a failed guarded call like any
// other. A host that refuses GetCurrentModelId (an error reply: a host without the method,
// say) keeps the connection: one line says so, the base settings apply, and that client is
// not asked again. Once for each change of the profiles' models, the host's lists of models
// are asked for too, and a name in `models` that none of them lists gets a line.
//
// Every change of the profile in force gets one line: "Profile Aster in force for model
// Aster", "The base settings in force for model Brio".

#include "host/host_connection.hpp"
#include "profiles/host_models.hpp"
#include "profiles/profile_choice.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vorivaver {

/// How often an enabled client is asked for its current model while a profile exists.
inline constexpr std::chrono::milliseconds PROFILE_ASK_INTERVAL{1000};

class ProfileWatch {
public:
    using Clock = std::chrono::steady_clock;

    /// The profiles of the settings file, at start and after each change of it.
    void set_profiles(const Profiles& profiles);
    /// A new client: it may face another host, so it is asked again, and anew.
    void new_client();
    /// The host reports the plugin enabled (a new client counts as enabled): asked at once.
    void enabled();

    /// Whether the current client is to be asked at `now`.
    bool due(Clock::time_point now) const;
    /// Asks the current client, as one guarded call.
    boost::asio::awaitable<void> ask(HostConnection& host, Clock::time_point now);

    /// By hand: the profile `name`, or "next" round the profiles and the base settings; it
    /// holds until the current model changes.
    void choose(std::string_view name);

    /// Whether the profile in force changed since the last call.
    bool take_change() { return std::exchange(changed_, false); }
    /// The profile in force with its name; nothing while the base settings are.
    const Profiles::value_type* in_force() const { return choice_.in_force(); }
    /// Whether the settings hold any profile.
    bool any() const { return any_; }

private:
    /// Logs the profile in force, and notes a change, when it is not the one told before.
    void tell_in_force(bool logged = true);
    void log_unlisted(const ListedModels& listed) const;

    ProfileChoice choice_;
    bool any_ = false;
    bool asking_ = true;      // the current client has not refused
    bool listing_owed_ = false;  // the profiles' models are to be checked against the host's lists
    Clock::time_point next_ask_{};
    std::optional<std::string> told_;  // the profile last told; none: the base settings
    bool changed_ = false;
};

}  // namespace vorivaver
