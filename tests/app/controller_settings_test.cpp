// The frame loop with a settings file: which controller it holds (prefer, ignore, Tab),
// a change of hold as an unplug and a plug, dead zones on the wire, parameter sets turned
// on and off, and a refused file shown in the window's title, all taken in while running.
#include "settings_loop_fixture.hpp"
#include "settings/settings_template.hpp"
#include "ombrixapi/json_text.hpp"

namespace {

using testsupport::PadLayout;
using testsupport::VirtualJoystick;

// A game launcher's virtual pad, listed before the real one.
const PadLayout TWIN{.name = "Launcher Virtual Gamepad", .axes = 4, .buttons = 8};
const PadLayout XBOX{.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1, .vendor = 0x045e, .product = 0x028e};
const PadLayout PS4{.name = "PS4 Controller", .axes = 6, .buttons = 16, .vendor = 0x054c, .product = 0x05c4};

std::string guid_of(const VirtualJoystick& pad) { return vorivaver::guid_text(SDL_JoystickGetDeviceGUID(pad.device_index())); }

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class SettingsInTheLoop : public testsupport::SettingsLoopFixture {
protected:
    void press_tab() { press(SDLK_TAB, SDL_SCANCODE_TAB); }

    bool holds(const PadLayout& layout) { return run_until([&] { return loop->gamepad() && loop->gamepad()->name == layout.name; }); }
};

// Each way to keep the twin from being held, as a function of the two GUIDs.
struct ChoiceCase {
    const char* title;
    std::string (*settings)(const std::string& twin_guid, const std::string& xbox_guid);
    const char* twin_status;
    const char* xbox_status;
    friend void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.title; }
};

class ChoosingTheController : public SettingsInTheLoop, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoosingTheController, HoldsTheRealPadAndNothingOfTheTwinReachesTheHost) {
    VirtualJoystick twin(TWIN);
    VirtualJoystick xbox(XBOX);
    start(GetParam().settings(guid_of(twin), guid_of(xbox)));
    ASSERT_TRUE(run_until_bridging());
    EXPECT_EQ(loop->gamepad()->name, XBOX.name);
    EXPECT_EQ(data_of("InsertLiveParameters").at(0).at("LiveParameters").as_array().size(), 38u);
    EXPECT_TRUE(log.contains("Joystick 0: \"" + TWIN.name + "\", GUID " + guid_of(twin) + ", USB 0000:0000, " +
                             GetParam().twin_status));
    EXPECT_TRUE(log.contains("Joystick 1: \"" + XBOX.name + "\", GUID " + guid_of(xbox) + ", USB 045e:028e, " +
                             GetParam().xbox_status));

    // The twin's button 1 pressed first, then the real pad's button 0: only the latter shows.
    twin.set_button(1, 1);
    xbox.set_button(0, 1);
    ASSERT_TRUE(run_until([&] { return host->live_parameter_values().at("Button 0") == boost::json::value(1); }));
    EXPECT_EQ(host->live_parameter_values().at("Button 1"), boost::json::value(0));
}

INSTANTIATE_TEST_SUITE_P(
    PreferOrIgnore, ChoosingTheController,
    testing::Values(
        ChoiceCase{"IgnoreByName", [](const std::string&, const std::string&) {
                       return std::string("[controller]\nignore = [\"Launcher Virtual Gamepad\"]\n");
                   }, "ignored", "held"},
        ChoiceCase{"IgnoreByGuidInCapitals", [](const std::string& twin, const std::string&) {
                       return "[controller]\nignore = [\"" + upper(twin) + "\"]\n";
                   }, "ignored", "held"},
        ChoiceCase{"PreferByName", [](const std::string&, const std::string&) {
                       return std::string("[controller]\nprefer = [\"Nothing Attached\", \"Xbox 360 Controller\"]\n");
                   }, "not held", "held, preferred"},
        ChoiceCase{"PreferByGuid", [](const std::string&, const std::string& xbox) {
                       return "[controller]\nprefer = [\"" + xbox + "\"]\n";
                   }, "not held", "held, preferred"},
        ChoiceCase{"IgnoredEvenWhenPreferred", [](const std::string& twin, const std::string&) {
                       return "[controller]\nprefer = [\"" + twin + "\"]\nignore = [\"Launcher Virtual Gamepad\"]\n";
                   }, "ignored", "held"}),
    [](const auto& info) { return info.param.title; });

TEST_F(SettingsInTheLoop, TabHoldsTheNextControllerAsAnUnplugAndAPlug) {
    VirtualJoystick xbox(XBOX);
    VirtualJoystick ps4(PS4);
    start(std::string(vorivaver::settings_template()));
    ASSERT_TRUE(run_until_bridging());
    ASSERT_EQ(loop->gamepad()->name, XBOX.name);

    // The Xbox pad goes to rest, the PS4 pad's definitions (new to this client) go in, then
    // its whole state.
    std::size_t before = host->received().size();
    press_tab();
    ASSERT_TRUE(holds(PS4));
    ASSERT_TRUE(run_until_bridging());
    EXPECT_EQ(methods_after(before), (std::vector<std::string>{"SetLiveParameterValues", "InsertLiveParameters",
                                                               "SetLiveParameterValues"}));
    auto sent = values_sent_after(before);
    EXPECT_EQ(sent[0].size(), 38u);
    EXPECT_TRUE(all_at_rest(sent[0]));
    EXPECT_EQ(sent[1].size(), 44u);
    EXPECT_TRUE(log.contains("Switched to joystick 1 \"PS4 Controller\" for this run; to hold it first from now on, "
                             "add its GUID " + guid_of(ps4) + " to prefer in settings.toml"));

    // Round again to the Xbox pad: its definitions are in already.
    before = host->received().size();
    press_tab();
    ASSERT_TRUE(holds(XBOX));
    ASSERT_TRUE(run_until([&] { return values_sent_after(before).size() == 2; }));
    ASSERT_TRUE(run_frames(2));
    EXPECT_EQ(methods_after(before), (std::vector<std::string>{"SetLiveParameterValues", "SetLiveParameterValues"}));
    sent = values_sent_after(before);
    EXPECT_EQ(sent[0].size(), 44u);
    EXPECT_TRUE(all_at_rest(sent[0]));
    EXPECT_EQ(sent[1].size(), 38u);

    // The choice lasts: another controller plugged in leaves it held.
    VirtualJoystick another(PS4);
    ASSERT_TRUE(run_until([&] { return loop->gamepad() == nullptr; }));
    ASSERT_TRUE(holds(XBOX));
}

TEST_F(SettingsInTheLoop, APreferSavedAfterTabHoldsWhatItNames) {
    VirtualJoystick xbox(XBOX);
    VirtualJoystick ps4(PS4);
    start("");
    ASSERT_TRUE(run_until_bridging());
    ASSERT_EQ(loop->gamepad()->name, XBOX.name);
    press_tab();
    ASSERT_TRUE(holds(PS4));
    ASSERT_TRUE(run_until_bridging());

    ASSERT_TRUE(change_settings("[controller]\nprefer = [\"Xbox 360 Controller\"]\n", read_line()));
    ASSERT_TRUE(holds(XBOX));

    // The Tab choice is gone for good: a change of ignore alone leaves prefer's choice held.
    ASSERT_TRUE(change_settings("[controller]\nprefer = [\"Xbox 360 Controller\"]\nignore = [\"Nothing Attached\"]\n",
                                read_line()));
    ASSERT_TRUE(run_frames(3));
    EXPECT_EQ(loop->gamepad()->name, XBOX.name);
}

// Its arrival shows in SDL's device count and events after the search has found it: that
// is no second plug.
TEST_F(SettingsInTheLoop, TheFirstControllerPluggedInIsHeldOnce) {
    start("[parameters]\nbattery = true\n");
    ASSERT_TRUE(run_until([&] { return screen_shows("ゲームパッドが見つかりません", 10, 40); }));
    VirtualJoystick xbox(XBOX);
    ASSERT_TRUE(run_until_bridging());
    ASSERT_TRUE(run_frames(5));
    EXPECT_EQ(lines_starting("Joystick 0: \"Xbox 360 Controller\""), 1u);
    EXPECT_EQ(lines_starting("Battery: the controller with GUID " + guid_of(xbox)), 1u);
    EXPECT_EQ(count("InsertLiveParameters"), 1u);
    EXPECT_EQ(count("SetLiveParameterValues"), 1u) << "one whole state";
}

TEST_F(SettingsInTheLoop, AChangedPreferOrIgnoreMovesTheHoldAndOtherChangesDoNot) {
    VirtualJoystick xbox(XBOX);
    VirtualJoystick ps4(PS4);
    start("");
    ASSERT_TRUE(run_until_bridging());
    ASSERT_EQ(loop->gamepad()->name, XBOX.name);

    std::size_t before = host->received().size();
    ASSERT_TRUE(change_settings("[dead_zone]\nsticks = 0.2\n", read_line()));
    EXPECT_EQ(host->received().size(), before) << "a pad at rest stays at rest";
    EXPECT_EQ(loop->gamepad()->name, XBOX.name);

    ASSERT_TRUE(change_settings("[controller]\nprefer = [\"PS4 Controller\"]\n", read_line()));
    ASSERT_TRUE(holds(PS4));
    ASSERT_TRUE(run_until_bridging());
    EXPECT_EQ(methods_after(before), (std::vector<std::string>{"SetLiveParameterValues", "InsertLiveParameters",
                                                               "SetLiveParameterValues"}));
    EXPECT_TRUE(all_at_rest(values_sent_after(before).at(0)));

    // Ignored wins over preferred: back to the Xbox pad, whose definitions are in.
    before = host->received().size();
    ASSERT_TRUE(change_settings("[controller]\nprefer = [\"PS4 Controller\"]\nignore = [\"PS4 Controller\"]\n", read_line()));
    ASSERT_TRUE(holds(XBOX));
    ASSERT_TRUE(run_until([&] { return values_sent_after(before).size() == 2; }));
    EXPECT_EQ(methods_after(before), (std::vector<std::string>{"SetLiveParameterValues", "SetLiveParameterValues"}));
}

TEST_F(SettingsInTheLoop, ADeadZoneOfATenthLeavesAStickRestingAtFiveHundredthsSilent) {
    VirtualJoystick xbox(XBOX);
    xbox.set_axis(0, 1638);  // LStickX, about 0.05
    start("[dead_zone]\nsticks = 0.1\n");
    ASSERT_TRUE(run_until_bridging());
    const auto whole = *values_after_last_insertion();
    EXPECT_NE(std::find(whole.begin(), whole.end(), boost::json::value(boost::json::object{{"Id", "Axis 0"}, {"Value", 0.0}})), whole.end());
    EXPECT_NE(std::find(whole.begin(), whole.end(), boost::json::value(boost::json::object{{"Id", "LStickX"}, {"Value", 0.0}})), whole.end());

    const std::size_t before = host->received().size();
    for (std::int16_t drift : {1700, 1500, -1600, 1638}) {
        xbox.set_axis(0, drift);
        ASSERT_TRUE(run_frames(3));
    }
    EXPECT_EQ(host->received().size(), before) << "no change while the stick stays in its zone";

    // Without the zone, the next read sends the stick where it is.
    ASSERT_TRUE(change_settings("[dead_zone]\nsticks = 0.0\n", read_line()));
    ASSERT_TRUE(run_until([&] { return host->live_parameter_values().at("LStickX") == boost::json::value(1638 / 32767.0); }));
    EXPECT_EQ(host->live_parameter_values().at("Axis 0"), boost::json::value(1638 / 32767.0));
}

// Five drawings a second at most: readings drawn 200 ms apart at the least, every change still
// sent in its frame, and the last one drawn once its interval is over.
TEST_F(SettingsInTheLoop, ARedrawLimitDrawsLessOftenAndAlwaysTheLastReading) {
    VirtualJoystick xbox(XBOX);
    start("[window]\nredraws_per_second = 5\n");
    ASSERT_TRUE(run_until_bridging());
    const std::size_t sends = count("SetLiveParameterValues");
    const std::size_t screens = static_cast<std::size_t>(std::count(screen.steps.begin(), screen.steps.end(), 'F'));
    const auto started = std::chrono::steady_clock::now();
    constexpr int CHANGES = 30;
    for (int i = 1; i <= CHANGES; ++i) {
        xbox.set_axis(0, static_cast<std::int16_t>(1000 * i));
        ASSERT_TRUE(run_frames(2));  // sent in the frame that sees it, or the next: apart from the one after
    }
    ASSERT_TRUE(run_until([&] { return count("SetLiveParameterValues") == sends + CHANGES; }))
        << "one change list a change";
    const std::string last = "Axis 0: " + ombrixapi::format_real(vorivaver::scale_axis(1000 * CHANGES));
    ASSERT_TRUE(run_until([&] { return screen_shows(last, 10, 55); }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const auto drawn = static_cast<std::size_t>(std::count(screen.steps.begin(), screen.steps.end(), 'F')) - screens;
    EXPECT_LE(static_cast<double>(drawn), seconds * 5 + 1) << "pad screens, over " << seconds << " s";
}

TEST_F(SettingsInTheLoop, AParameterSetTurnedOnIsInsertedAndShownAndTurnedOffRests) {
    VirtualJoystick pad(testsupport::full_standard_layout("Standard Pad"));
    start("");
    ASSERT_TRUE(run_until_bridging());
    const std::size_t raw = data_of("InsertLiveParameters").at(0).at("LiveParameters").as_array().size();
    EXPECT_FALSE(screen_shows("P: 追加の値", 200, 30)) << "no set on: the pad screen as ever";

    pad.set_button(0, 1);  // the bottom face button
    ASSERT_TRUE(change_settings("[parameters]\nstandard = true\n", read_line()));
    ASSERT_TRUE(run_until([&] { return host->live_parameter_values().contains("PadA"); }));
    EXPECT_EQ(host->live_parameter_values().at("PadA"), boost::json::value(1));
    const auto insertions = data_of("InsertLiveParameters");
    ASSERT_EQ(insertions.size(), 2u);
    const auto& definitions = insertions[1].at("LiveParameters").as_array();
    EXPECT_EQ(definitions.size(), raw + 26);
    EXPECT_EQ(definitions.at(raw), (boost::json::value{{"Id", "PadLeftX"}, {"Group", "vORivaver"}, {"Base", 0},
                                                      {"Max", 1}, {"Min", -1}, {"Repeat", false}}));
    ASSERT_TRUE(run_until([&] { return screen_shows("P: 追加の値", 200, 30); }));

    press(SDLK_p, SDL_SCANCODE_P);
    ASSERT_TRUE(run_until([&] { return screen_shows("追加の値 (P: 入力に戻る)", 10, 10); }));
    EXPECT_TRUE(screen_shows("PadA: 1", 10, 55 + 20 * 6));
    EXPECT_TRUE(screen_shows("PadLeftTrigger: 0.000", 10, 55 + 20 * 4));

    ASSERT_TRUE(change_settings("", read_line()));
    ASSERT_TRUE(run_until([&] { return host->live_parameter_values().at("PadA") == boost::json::value(0); }));
    EXPECT_EQ(host->live_parameter_values().at("PadLeftX"), boost::json::value(0.0));
    EXPECT_EQ(count("InsertLiveParameters"), 2u);
    screen.texts.clear();
    pad.set_button(1, 1);
    ASSERT_TRUE(run_until([&] { return screen_shows("Button 1: 1", 10, 55 + 20 * 7); }));
    EXPECT_FALSE(screen_shows("P: 追加の値", 200, 30)) << "back to the pad screen as ever";
}

TEST_F(SettingsInTheLoop, TheSticksSetOnAPadWithoutSticksSaysSoInTheLogAndOnItsPage) {
    VirtualJoystick pad({.name = "Plain Pad", .axes = 2, .buttons = 4});
    start("[parameters]\nsticks = true\n");
    ASSERT_TRUE(run_until_bridging());
    EXPECT_EQ(lines_starting("Sticks: the controller with GUID " + guid_of(pad) + " has no sticks to offer"), 1u);
    ASSERT_TRUE(run_until([&] { return screen_shows("P: 追加の値", 200, 30); }));

    press(SDLK_p, SDL_SCANCODE_P);
    ASSERT_TRUE(run_until([&] { return screen_shows("追加の値 (P: 入力に戻る)", 10, 10); }));
    EXPECT_TRUE(screen_shows("このゲームパッドに追加の値がありません (vorivaver.log)", 10, 55));
}

TEST_F(SettingsInTheLoop, ARefusedFileShowsInTheTitleUntilItIsGoodAndChangesNothingElse) {
    start("[window]\nlanguage = \"en\"\n");
    ASSERT_TRUE(run_until([&] { return screen_shows("No gamepad found", 10, 40); }));
    EXPECT_TRUE(screen.titles.empty()) << "a good file leaves the title as it is";

    const std::size_t requests = host->received().size();
    write_settings("[window]\nlanguage = \"en\n");
    ASSERT_TRUE(run_until([&] { return !screen.titles.empty(); }));
    EXPECT_EQ(screen.titles.back(), "vORivaver - settings.toml has a mistake (see vorivaver.log)");
    EXPECT_TRUE(log.contains_prefix("Settings file " + testsupport::utf8(settings_path) + " refused: line "));
    screen.texts.clear();
    ASSERT_TRUE(run_frames(3));
    EXPECT_TRUE(screen.texts.empty()) << "the screen stays as it was, in English";
    EXPECT_EQ(host->received().size(), requests);

    ASSERT_TRUE(change_settings("[window]\nlanguage = \"ja\"\n", read_line()));
    EXPECT_EQ(screen.titles.back(), "vORivaver");
    EXPECT_TRUE(screen_shows("ゲームパッドが見つかりません", 10, 40));
}

TEST_F(SettingsInTheLoop, AMistakeIsToldInEnglishUntilTheFileChoosesALanguage) {
    start("[dead_zone]\nsticks = 2\n");
    ASSERT_TRUE(run_until([&] { return !screen.titles.empty(); }));
    EXPECT_EQ(screen.titles.back(), "vORivaver - settings.toml has a mistake (see vorivaver.log)");
    EXPECT_TRUE(run_until([&] { return screen_shows("ゲームパッドが見つかりません", 10, 40); }))
        << "the screens in Japanese as ever";

    write_settings("[dead_zone]\nsticks = 2\n[window]\nlanguage = \"ja\"\n");
    ASSERT_TRUE(run_until([&] { return screen.titles.back() != "vORivaver - settings.toml has a mistake (see vorivaver.log)"; }));
    EXPECT_EQ(screen.titles.back(), "vORivaver - settings.toml に誤りがあります (vorivaver.log を参照)");
}

}  // namespace
