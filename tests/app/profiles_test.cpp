// Profiles in the running frame loop against the simulated host's models, Aster and Brio
// (and, shown beside them, Cobble, which no profile names), the user selecting one after
// the other: the profile in force follows the host's current model (parameter sets, dead
// zones, shapes, derived parameters and definitions change as with a settings change, the
// title and the P page name it), a model no profile names gets the base settings, a host
// that refuses to name its current model keeps its connection, and a file without profiles
// asks nothing more than ever.
#include "settings_loop_fixture.hpp"

#include "simhost/fixture.hpp"

#include <string>

namespace {

using testsupport::VirtualJoystick;

const double STICK = 9830 / 32767.0;  // axis 0, held there

// Aster turns the standard set on and mirrors axis 0; Brio, named by its path, zones every
// axis by a half and derives a parameter of its own.
const std::string TWO_PROFILES = R"([profile.Aster]
models = ["Aster", "Astre"]
[profile.Aster.parameters]
standard = true
[profile.Aster.shape."Axis 0"]
invert = true

[profile.Brio]
models = ["models/brio/brio.model"]
[profile.Brio.dead_zone]
axes = 0.5
[profile.Brio.derived."Lean"]
from = "Axis 1"
)";

class ProfilesInTheLoop : public testsupport::SettingsLoopFixture {
protected:
    /// As `start`, with Cobble shown too.
    void start_with_cobble(const std::string& text) {
        write_settings(text);
        settings.start();
        auto fixture = simhost::default_fixture();
        auto& shown = fixture.at("Scenes").at(0).at("Models").as_array();
        shown.push_back({{"ModelId", "model-cobble"}, {"ModelPath", "models/cobble/cobble.model"}});
        start_host({.fixture = std::move(fixture)});
        start_loop(&settings);
    }

    bool logs(const std::string& line) {
        return run_until([&] { return log.contains(line); });
    }

    const boost::json::value& sent(const std::string& id) const { return host->live_parameter_values().at(id); }

    bool sends(const std::string& id, const boost::json::value& value) {
        return run_until([&] { return host->live_parameter_values().contains(id) && sent(id) == value; });
    }
};

TEST_F(ProfilesInTheLoop, TheProfileInForceFollowsTheCurrentModel) {
    VirtualJoystick pad(testsupport::full_standard_layout("Standard Pad"));
    pad.set_axis(0, 9830);
    start_with_cobble(TWO_PROFILES);
    ASSERT_TRUE(run_until_bridging());
    // Asked for before the first values: they come with Aster's set.
    EXPECT_TRUE(log.contains("Profile Aster in force for model Aster"));
    EXPECT_EQ(count("InsertLiveParameters"), 1u);
    EXPECT_TRUE(data_of("InsertLiveParameters").at(0).at("LiveParameters").as_array().size() > 26u);
    EXPECT_TRUE(host->live_parameter_values().contains("PadA"));
    EXPECT_EQ(sent("Axis 0"), boost::json::value(-STICK)) << "Aster's shape";
    EXPECT_EQ(screen.titles.back(), "vORivaver - プロファイル Aster");
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(),
                         "Profile Aster: \"Astre\" is no model the host lists (by \"ModelId\", \"Name\" or \"ModelPath\")"),
              1);

    pad.set_button(0, 1);  // PadA
    ASSERT_TRUE(sends("PadA", 1));
    host->select_model("model-brio");
    ASSERT_TRUE(logs("Profile Brio in force for model Brio"));
    ASSERT_TRUE(sends("Axis 0", 0.0)) << "Brio's zone, without Aster's shape";
    EXPECT_EQ(sent("PadA"), boost::json::value(0)) << "Aster's set went to rest";
    ASSERT_EQ(count("InsertLiveParameters"), 2u);
    EXPECT_EQ(data_of("InsertLiveParameters").at(1).at("LiveParameters").as_array().back().at("Id"), "Lean")
        << "Brio's derived parameter defined before its first value";
    pad.set_axis(1, 32767);
    ASSERT_TRUE(sends("Lean", 1.0));
    EXPECT_EQ(screen.titles.back(), "vORivaver - プロファイル Brio");

    host->select_model("model-cobble");
    ASSERT_TRUE(logs("The base settings in force for model Cobble"));
    ASSERT_TRUE(sends("Axis 0", STICK));
    EXPECT_EQ(sent("Lean"), boost::json::value(0.0)) << "gone with Brio, at rest";
    EXPECT_EQ(screen.titles.back(), "vORivaver");

    const std::size_t before = host->received().size();
    host->select_model("model-aster");
    ASSERT_TRUE(logs("Profile Aster in force for model Aster") &&
                run_until([&] { return values_sent_after(before).size() == 1; }));
    EXPECT_TRUE(sends("PadA", 1)) << "the set's whole state again";
    EXPECT_EQ(sent("Axis 0"), boost::json::value(-STICK));
    EXPECT_EQ(count("InsertLiveParameters"), 2u) << "its definitions were in already";
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(),
                         "Profile Aster: \"Astre\" is no model the host lists (by \"ModelId\", \"Name\" or \"ModelPath\")"),
              1)
        << "once for the profiles as they are";

    press(SDLK_p, SDL_SCANCODE_P);
    ASSERT_TRUE(run_until([&] { return screen_shows("プロファイル: Aster", 10, 55); }));
    EXPECT_TRUE(screen_shows("PadLeftX: 0.300", 10, 75)) << "the sets' values below it";
    EXPECT_TRUE(std::any_of(screen.texts.begin(), screen.texts.end(),
                            [](const testsupport::DrawnText& drawn) { return drawn.text == "Axis 0: -0.300"; }))
        << "and the shaped ones";
}

TEST_F(ProfilesInTheLoop, WithoutProfilesNothingIsAskedAndWithOneTheCurrentModelOnceASecond) {
    VirtualJoystick pad(testsupport::full_standard_layout("Standard Pad"));
    start("[dead_zone]\naxes = 0.1\n");
    ASSERT_TRUE(run_until_bridging());
    ASSERT_TRUE(run_frames(150));
    EXPECT_EQ(count("GetCurrentModelId"), 0u);
    EXPECT_EQ(count("GetModels"), 1u) << "the motion discovery's alone";
    EXPECT_EQ(screen.titles, std::vector<std::string>{}) << "the title as ever";
    press(SDLK_p, SDL_SCANCODE_P);
    ASSERT_TRUE(run_frames(3));
    EXPECT_FALSE(screen_shows("追加の値 (P: 入力に戻る)", 10, 10)) << "P does nothing, as ever";

    // A model no profile names: the base settings, and the title as ever.
    ASSERT_TRUE(change_settings("[profile.Other]\nmodels = [\"Brio\"]\n", read_line()));
    ASSERT_TRUE(run_until([&] { return count("GetCurrentModelId") == 1; }));
    const auto first = host->received().size();
    ASSERT_TRUE(run_until([&] { return count("GetCurrentModelId") == 3; }));
    EXPECT_EQ(texts_after(first, "GetModels").size(), 0u) << "the same model: its id is known";
    EXPECT_EQ(screen.titles, std::vector<std::string>{});
    EXPECT_FALSE(log.contains_prefix("Profile Other in force"));

    ASSERT_TRUE(change_settings("", read_line()));
    const auto asked = count("GetCurrentModelId");
    ASSERT_TRUE(run_frames(150));
    EXPECT_EQ(count("GetCurrentModelId"), asked);
}

TEST_F(ProfilesInTheLoop, AHostThatRefusesToNameItsCurrentModelKeepsItsConnectionAndTheBaseSettings) {
    VirtualJoystick pad(testsupport::full_standard_layout("Standard Pad"));
    write_settings(TWO_PROFILES);
    settings.start();
    start_host();
    host->script("GetCurrentModelId", simhost::Script::error("InvalidMethod"));
    start_loop(&settings);
    ASSERT_TRUE(run_until_bridging());
    ASSERT_TRUE(run_frames(150));
    EXPECT_TRUE(log.contains_prefix("Profiles: the host refused GetCurrentModelId: "));
    EXPECT_EQ(count("GetCurrentModelId"), 1u) << "not asked again on that connection";
    EXPECT_FALSE(host->live_parameter_values().contains("PadA")) << "the base settings";
    EXPECT_FALSE(log.contains_prefix("Ombrix Stage API exception!"));
    EXPECT_EQ(count("EstablishConnection"), 1u);
    EXPECT_EQ(screen.titles, std::vector<std::string>{});

    // The next connection is asked again.
    host->drop_all();
    ASSERT_TRUE(logs("Profile Aster in force for model Aster"));
    EXPECT_EQ(count("GetCurrentModelId"), 2u);
}

// Each profile's bindings in place of the base file's; "next" cycles through the profiles
// and the base settings, and a profile chosen by hand holds until the current model changes.
const std::string PROFILE_BINDINGS = R"([[binding]]
input = "Button 6"
action = "profile"
profile = "next"
cooldown = 0.0
[[binding]]
input = "Button 5"
when = "hold"
action = "expression"
expression = "Smile"

[profile.Aster]
models = ["Aster"]
[[profile.Aster.binding]]
input = "Button 6"
action = "profile"
profile = "next"
cooldown = 0.0
[[profile.Aster.binding]]
input = "Button 5"
when = "hold"
action = "expression"
expression = "Surprise"

[profile.Brio]
models = ["Brio"]
[[profile.Brio.binding]]
input = "Button 6"
action = "profile"
profile = "next"
cooldown = 0.0
[[profile.Brio.binding]]
input = "Button 7"
action = "profile"
profile = "Aster"
)";

TEST_F(ProfilesInTheLoop, ABindingSwitchesTheProfileByHandUntilTheCurrentModelChanges) {
    VirtualJoystick pad(testsupport::full_standard_layout("Standard Pad"));
    start(PROFILE_BINDINGS);
    ASSERT_TRUE(run_until_bridging());
    ASSERT_TRUE(logs("Profile Aster in force for model Aster"));
    const auto click = [&](int button, const std::string& line) {
        pad.set_button(button, 1);
        const bool logged = logs(line);
        pad.set_button(button, 0);
        return logged && run_frames(2);
    };
    const auto expression_sent = [&](const std::string& method, const std::string& name) {
        return run_until([&] {
            const auto sent = data_of(method);
            return std::any_of(sent.begin(), sent.end(), [&](const boost::json::object& data) {
                return data.at("ExpressionPath") == boost::json::value("models/aster/expressions/" + name + ".expression");
            });
        });
    };

    pad.set_button(5, 1);
    ASSERT_TRUE(expression_sent("StartExpression", "surprise")) << "Aster's binding, not the base file's";
    ASSERT_TRUE(click(6, "Profile Brio in force for model Aster, chosen by hand"));
    EXPECT_TRUE(expression_sent("StopExpression", "surprise")) << "released with Aster's bindings";
    pad.set_button(5, 0);
    ASSERT_TRUE(run_frames(2));
    EXPECT_EQ(screen.titles.back(), "vORivaver - プロファイル Brio");

    ASSERT_TRUE(click(6, "The base settings in force for model Aster, chosen by hand"));
    EXPECT_EQ(screen.titles.back(), "vORivaver");
    pad.set_button(5, 1);
    EXPECT_TRUE(expression_sent("StartExpression", "smile")) << "the base file's binding";
    pad.set_button(5, 0);
    // The same model, asked twice more: the choice by hand holds.
    const auto asked = count("GetCurrentModelId");
    ASSERT_TRUE(run_until([&] { return count("GetCurrentModelId") >= asked + 2; }) && run_frames(2));
    EXPECT_EQ(screen.titles.back(), "vORivaver");
    EXPECT_EQ(lines_starting("Profile Aster in force"), 1u);

    ASSERT_TRUE(click(6, "Profile Aster in force for model Aster, chosen by hand")) << "round again";

    host->select_model("model-brio");
    ASSERT_TRUE(logs("Profile Brio in force for model Brio"));
    ASSERT_TRUE(click(7, "Profile Aster in force for model Brio, chosen by hand"));
    EXPECT_TRUE(log.contains("Binding 2 (Button 7, press): profile Aster"));
    EXPECT_EQ(count("StartExpression"), 2u) << "a profile binding sends nothing";
}

}  // namespace
