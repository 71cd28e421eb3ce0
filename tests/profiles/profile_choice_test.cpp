// Which profile is in force, as steps of one story: the host's current model changing, the
// settings changing, and choices by hand, each step with the profile it leaves in force.
#include "profiles/profile_choice.hpp"
#include "settings/settings_reader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using vorivaver::CurrentModel;
using vorivaver::ProfileChoice;
using vorivaver::Profiles;

Profiles profiles_of(const std::string& text) {
    const auto reading = vorivaver::read_settings(text, {});
    EXPECT_TRUE(reading.refused.empty());
    return reading.settings.profile;
}

const CurrentModel ASTER{"model-aster", "Aster", "models/aster/aster.model"};
const CurrentModel BRIO{"model-brio", "Brio", "models/brio/brio.model"};
const CurrentModel COBBLE{"model-cobble", "Cobble", "models/cobble/cobble.model"};
const CurrentModel NAMELESS{"model-9", "", ""};

// Neither profile is first by its name: the file's order decides.
const std::string TWO = R"([profile.Zest]
models = ["models/brio/brio.model", "model-9"]
[profile.Aster]
models = ["Aster", "Brio"]
[profile.Idle]
models = []
)";

struct Step {
    const char* what;
    std::function<void(ProfileChoice&)> act;
    const char* in_force;  // nullptr: the base settings
    bool by_hand = false;
};

TEST(ProfileChoice, FollowsTheModelUntilChosenByHandAndTheSettingsAsTheyChange) {
    const std::vector<Step> story{
        {"no model known yet", [](ProfileChoice&) {}, nullptr},
        {"by its name", [](ProfileChoice& c) { c.set_model(ASTER); }, "Aster"},
        {"by its path, the first in the file's order", [](ProfileChoice& c) { c.set_model(BRIO); }, "Zest"},
        {"by its id, with no name or path", [](ProfileChoice& c) { c.set_model(NAMELESS); }, "Zest"},
        {"a model no profile names", [](ProfileChoice& c) { c.set_model(COBBLE); }, nullptr},
        {"next from the base settings", [](ProfileChoice& c) { EXPECT_TRUE(c.choose("next")); }, "Zest", true},
        {"next", [](ProfileChoice& c) { EXPECT_TRUE(c.choose("next")); }, "Aster", true},
        {"next to a profile no model selects", [](ProfileChoice& c) { EXPECT_TRUE(c.choose("next")); }, "Idle", true},
        {"next after the last", [](ProfileChoice& c) { EXPECT_TRUE(c.choose("next")); }, nullptr, true},
        {"by name", [](ProfileChoice& c) { EXPECT_TRUE(c.choose("Aster")); }, "Aster", true},
        {"a name no profile has", [](ProfileChoice& c) { EXPECT_FALSE(c.choose("aster")); }, "Aster", true},
        {"the same model again", [](ProfileChoice& c) { c.set_model(COBBLE); }, "Aster", true},
        {"the settings change, the profile chosen stays",
         [](ProfileChoice& c) { c.set_profiles(profiles_of("[profile.Aster]\nmodels = []\n")); }, "Aster", true},
        {"another model ends the choice by hand", [](ProfileChoice& c) { c.set_model(ASTER); }, nullptr},
        {"a profile for it comes with the settings",
         [](ProfileChoice& c) { c.set_profiles(profiles_of("[profile.Mine]\nmodels = \"model-aster\"\n")); }, "Mine"},
        {"chosen by hand, then gone with the settings",
         [](ProfileChoice& c) {
             EXPECT_TRUE(c.choose("Mine"));
             c.set_profiles(profiles_of("[profile.Other]\nmodels = \"Aster\"\n"));
         },
         "Other"},
        {"the model no longer known", [](ProfileChoice& c) { c.set_model(std::nullopt); }, nullptr},
    };
    ProfileChoice choice;
    choice.set_profiles(profiles_of(TWO));
    for (const Step& step : story) {
        SCOPED_TRACE(step.what);
        step.act(choice);
        const auto* in_force = choice.in_force();
        EXPECT_EQ(in_force ? in_force->first : "(the base settings)", step.in_force ? step.in_force : "(the base settings)");
        EXPECT_EQ(choice.by_hand(), step.by_hand);
    }
}

TEST(ProfileChoice, AnEmptyTextOfTheHostNamesNothing) {
    ProfileChoice choice;
    choice.set_profiles(profiles_of("[profile.Blank]\nmodels = [\"\"]\n"));
    choice.set_model(NAMELESS);
    EXPECT_EQ(choice.in_force(), nullptr);
}

}  // namespace
