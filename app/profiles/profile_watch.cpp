#include "profiles/profile_watch.hpp"

#include "settings/declarations.hpp"
#include "ombrixapi/log.hpp"
#include "ombrixapi/printable_text.hpp"

#include <algorithm>

namespace vorivaver {
namespace {

// The most lines of models no host lists at one check; a count tells the rest.
constexpr std::size_t UNLISTED_MODEL_LINES = 20;

bool same_models(const Profiles& a, const Profiles& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& one, const auto& other) {
        return one.first == other.first && one.second.models == other.second.models;
    });
}

}  // namespace

void ProfileWatch::set_profiles(const Profiles& profiles) {
    if (!same_models(profiles, choice_.profiles()) && !profiles.empty()) listing_owed_ = true;
    if (!any_) next_ask_ = {};  // the first profile: the host is asked at once
    any_ = !profiles.empty();
    choice_.set_profiles(profiles);
    tell_in_force();
}

void ProfileWatch::new_client() {
    asking_ = true;
    next_ask_ = {};
}

void ProfileWatch::enabled() { next_ask_ = {}; }

bool ProfileWatch::due(Clock::time_point now) const { return any_ && asking_ && now >= next_ask_; }

boost::asio::awaitable<void> ProfileWatch::ask(HostConnection& host, Clock::time_point now) {
    next_ask_ = now + PROFILE_ASK_INTERVAL;
    const bool list = listing_owed_;
    const std::optional<CurrentModel> known = choice_.model();
    const HostOperation<ModelAnswers> operation = [&known, list](ombrixapi::OmbrixRequest& client) {
        return ask_host_models(client, known, list);
    };
    const auto answers = co_await host.guarded(operation);
    if (!answers) co_return;  // a failed guarded call: the next client is asked anew
    if (list) {
        listing_owed_ = false;
        if (answers->listed) log_unlisted(*answers->listed);
        if (answers->listed_refused)
            ombrixapi::log_line("Profiles: the host refused " + ombrixapi::printable_in_log(*answers->listed_refused) +
                                "; the profiles' models are not checked against its lists");
    }
    choice_.set_model(answers->current);
    if (answers->current_refused) {
        asking_ = false;
        ombrixapi::log_line("Profiles: the host refused " + ombrixapi::printable_in_log(*answers->current_refused) +
                            "; the base settings apply on this connection");
    }
    tell_in_force(!answers->current_refused);
}

void ProfileWatch::choose(std::string_view name) {
    if (!choice_.choose(name)) {
        ombrixapi::log_line("No profile is named " + setting::quoted(name) + ": the profile in force stays");
        return;
    }
    tell_in_force();
}

void ProfileWatch::tell_in_force(bool logged) {
    const auto* profile = choice_.in_force();
    std::optional<std::string> name;
    if (profile) name = profile->first;
    if (name == told_) return;
    told_ = std::move(name);
    changed_ = true;
    if (!logged) return;
    std::string line = told_ ? "Profile " + setting::shown(*told_) + " in force" : "The base settings in force";
    if (const auto& model = choice_.model()) line += " for model " + setting::shown(model->name.empty() ? model->id : model->name);
    if (choice_.by_hand()) line += ", chosen by hand";
    ombrixapi::log_line(line);
}

void ProfileWatch::log_unlisted(const ListedModels& listed) const {
    std::size_t unlisted = 0;
    for (const auto& [name, profile] : choice_.profiles()) {
        for (const std::string& named : profile.models) {
            if (listed.lists(named)) continue;
            if (++unlisted <= UNLISTED_MODEL_LINES)
                ombrixapi::log_line("Profile " + setting::shown(name) + ": " + setting::quoted(named) +
                                    " is no model the host lists (by \"ModelId\", \"Name\" or \"ModelPath\")");
        }
    }
    if (unlisted > UNLISTED_MODEL_LINES)
        ombrixapi::log_line("Profiles: " + std::to_string(unlisted - UNLISTED_MODEL_LINES) +
                            " more models no host lists, not listed here");
}

}  // namespace vorivaver
