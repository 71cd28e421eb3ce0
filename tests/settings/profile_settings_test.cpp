// [profile.NAME] as the program declares it: profiles kept in the file's order, each table a
// profile gives read by the base table's own declarations and taking that table's place
// (a shape or derived parameter, that of its id), and every kind of mistake refused alone
// with its line.
#include "settings/settings_reader.hpp"
#include "settings_printers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorivaver::DeadZones;
using vorivaver::ParameterSets;
using vorivaver::ProfileSettings;
using vorivaver::RefusedSetting;

std::string many_models(int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i) list += (i > 0 ? ", \"m" : "\"m") + std::to_string(i) + "\"";
    return list + "]";
}

TEST(ProfileSettings, KeptInTheFilesOrderEachTableGivenInPlaceOfTheBaseOnesAndMistakesAlone) {
    const std::string text = R"([dead_zone]
sticks = 0.05
axes = 0.2
[parameters]
battery = true

[profile.Zed]
models = ["Zed"]
[profile.Zed.dead_zone]
sticks = 0.3
[profile.Zed.controller]
prefer = ["Xbox 360 Controller"]

[profile.Aster]
models = "Aster"
window = {language = "en"}
[profile.Aster.parameters]
standard = true
sticks = "yes"

[profile.Bare.dead_zone]
sticks = 0.1

[profile.Many]
models = )" + many_models(65) + R"(
dead_zon = {sticks = 0.1}
)";
    const auto reading = vorivaver::read_settings(text, {});
    ASSERT_FALSE(reading.syntax_error);
    const auto& profiles = reading.settings.profile;
    std::vector<std::string> names;
    for (const auto& [name, profile] : profiles) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Zed", "Aster", "Many"}));

    const ProfileSettings& zed = profiles.find("Zed")->second;
    EXPECT_EQ(zed.dead_zone, (DeadZones{.sticks = 0.3})) << "axes at its default, not the base file's 0.2";
    EXPECT_FALSE(zed.parameters);
    const auto with_zed = vorivaver::with_profile(reading.settings, &zed);
    EXPECT_EQ(with_zed.dead_zone, *zed.dead_zone);
    EXPECT_EQ(with_zed.parameters, reading.settings.parameters) << "a table the profile does not give is the base file's";
    EXPECT_EQ(with_zed.controller, reading.settings.controller);

    const ProfileSettings& aster = profiles.find("Aster")->second;
    EXPECT_EQ(aster.models, (std::vector<std::string>{"Aster"}));
    EXPECT_EQ(aster.parameters, (ParameterSets{.standard = true})) << "its battery off: the base file's is not merged in";
    EXPECT_EQ(profiles.find("Many")->second.models.size(), vorivaver::MAX_MODEL_NAMES);

    const std::string base_alone = "a profile cannot hold: the base file's [";
    EXPECT_EQ(reading.refused,
              (std::vector<RefusedSetting>{
                  {11, "profile.\"Zed\".controller", base_alone + "controller] applies in every profile", ""},
                  {16, "profile.\"Aster\".window", base_alone + "window] applies in every profile", ""},
                  {19, "profile.\"Aster\".parameters.sticks", "must be true or false, not \"yes\"", "false"},
                  {21, "profile.\"Bare\"", "lacks models", ""},
                  {25, "profile.\"Many\".models",
                   "holds 65 entries, more than 64: those after the first 64 are left out", ""},
                  {26, "profile.\"Many\".dead_zon", "is no setting; did you mean profile.\"Many\".dead_zone?", ""},
              }));
}

TEST(ProfileSettings, AShapeOrDerivedParameterOfAProfileTakesThePlaceOfTheBaseOneOfItsIdAlone) {
    const auto reading = vorivaver::read_settings(R"([shape."LStickX"]
curve = 2.0
[shape."RStickX"]
invert = true
[derived."Lean"]
from = ["PadRightTrigger", "PadLeftTrigger"]

[profile.Aster]
models = "Aster"
[profile.Aster.shape."LStickX"]
invert = true
[profile.Aster.derived."Pull"]
from = "PadRightTrigger"
above = 0.5
)",
                                                  {});
    ASSERT_TRUE(reading.refused.empty()) << reading.refused.front().setting;
    const auto with_aster = vorivaver::with_profile(reading.settings, &reading.settings.profile.find("Aster")->second);
    EXPECT_EQ(with_aster.shape, (vorivaver::Shapes{{"LStickX", {.invert = true}}, {"RStickX", {.invert = true}}}));
    EXPECT_EQ(with_aster.derived.size(), 2u);
    EXPECT_EQ(with_aster.derived.at("Lean"), reading.settings.derived.at("Lean"));
    EXPECT_EQ(with_aster.derived.at("Pull").above, 0.5);
}

TEST(ProfileSettings, AProfileRefusedLaterKeepsWhatItWas) {
    const auto first = vorivaver::read_settings("[profile.A]\nmodels = [\"Aster\"]\n", {});
    const auto second = vorivaver::read_settings("[profile.A]\nmodels = 3\n", first.settings);
    EXPECT_EQ(second.settings.profile, first.settings.profile);
    ASSERT_EQ(second.refused.size(), 1u);
    EXPECT_EQ(second.refused[0].kept, "[\"Aster\"]");
}

TEST(ProfileSettings, AProfileBindingMustNameAProfileOfTheFile) {
    const std::string bindings = R"([[binding]]
input = "Button 6"
action = "profile"
profile = "next"
[[binding]]
input = "Button 7"
action = "profile"
profile = "Zed"
)";
    const auto without = vorivaver::read_settings(bindings, {});
    ASSERT_EQ(without.refused.size(), 2u);
    EXPECT_EQ(without.refused[0], (RefusedSetting{4, "binding[1].profile",
                                                  "is \"next\", but the file holds no profile; binding 1 does not act", ""}));
    EXPECT_EQ(without.refused[1].reason, "names no profile of the file; binding 2 does not act");
    EXPECT_FALSE(without.settings.binding[0].refused.empty());

    const auto with = vorivaver::read_settings(bindings + R"(
[profile.Aster]
models = ["Aster"]
[[profile.Aster.binding]]
input = "Button 6"
action = "profile"
profile = "Aster"
[[profile.Aster.binding]]
input = "Button 7"
action = "profile"
profile = "Brio"
)",
                                               {});
    EXPECT_EQ(with.refused, (std::vector<RefusedSetting>{
                                {8, "binding[2].profile", "names no profile of the file; binding 2 does not act", ""},
                                {19, "profile.\"Aster\".binding[2].profile",
                                 "names no profile of the file; binding 2 does not act", ""}}));
    EXPECT_TRUE(with.settings.binding[0].refused.empty()) << "\"next\" with a profile in the file";
    EXPECT_TRUE((*with.settings.profile[0].second.binding)[0].refused.empty());
}

}  // namespace
