// The three screens as tables of (text, x, y), drawn on a recording canvas; the pad screen
// reads Gamepads on SDL virtual joysticks.
#include "window/screens.hpp"
#include "window/shown_screen.hpp"
#include "recording_canvas.hpp"
#include "virtual_joystick.hpp"
#include "gamepad/gamepad.hpp"
#include "ombrixapi/json_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using vorivaver::RecordedError;
using testsupport::DrawnText;
using testsupport::RecordingCanvas;
using VirtualPad = testsupport::VirtualJoystick;
using Table = std::vector<DrawnText>;

// A screen starts with one fill, draws its texts and ends with one present.
std::string steps_for(const Table& texts) { return "F" + std::string(texts.size(), 'T') + "P"; }

const Table CHECK_LIST = {
    {"接続中...", 10, 40},
    {"確認事項", 10, 60},
    {"- Ombrix Stage が実行中である", 30, 80},
    {"- Ombrix Stage のプラグイン・ポート番号が 22022 (初期値)", 30, 100},
    {"- Ombrix Stage でこのプラグインを有効にしている", 30, 120},
};

struct ConnectingCase {
    const char* title;
    RecordedError error;
    Table error_lines;
    friend void PrintTo(const ConnectingCase& c, std::ostream* out) { *out << c.title; }
};

class ConnectingScreen : public testing::TestWithParam<ConnectingCase> {};

TEST_P(ConnectingScreen, ShowsTheCheckListAndTheRecordedFailure) {
    RecordingCanvas canvas;
    vorivaver::showConnectingMessage(canvas, GetParam().error);

    Table expected = CHECK_LIST;
    expected.insert(expected.end(), GetParam().error_lines.begin(), GetParam().error_lines.end());
    EXPECT_EQ(canvas.texts, expected);
    EXPECT_EQ(canvas.steps, steps_for(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ConnectingScreen,
    testing::Values(ConnectingCase{"NoFailure", std::nullopt, {}},
                    ConnectingCase{"Failure",
                                   "Connection refused",
                                   {{"Error", 10, 180}, {"Connection refused", 30, 200}}},
                    // A time-out has no text: the heading still says that something failed.
                    ConnectingCase{"FailureWithoutText", "", {{"Error", 10, 180}, {"", 30, 200}}}),
    [](const auto& info) { return info.param.title; });

// "(初期値)", the initial value, is said of the host's own default port alone.
TEST(ConnectingScreen, NamesThePortItIsGiven) {
    for (const auto& [port, line] : std::vector<std::pair<int, std::string>>{
             {22022, "- Ombrix Stage のプラグイン・ポート番号が 22022 (初期値)"},
             {23456, "- Ombrix Stage のプラグイン・ポート番号が 23456"},
             {1, "- Ombrix Stage のプラグイン・ポート番号が 1"}}) {
        RecordingCanvas canvas;
        vorivaver::showConnectingMessage(canvas, "Connection refused", port);
        Table expected = CHECK_LIST;
        expected[3].text = line;
        expected.push_back({"Error", 10, 180});
        expected.push_back({"Connection refused", 30, 200});
        EXPECT_EQ(canvas.texts, expected) << port;
    }
}

TEST(NoGamepadScreen, AsksForAGamepad) {
    RecordingCanvas canvas;
    vorivaver::showNoGamepadMessage(canvas);

    const Table expected = {
        {"ゲームパッドが見つかりません", 10, 40},
        {"PC にゲームパッドを接続してください", 10, 60},
    };
    EXPECT_EQ(canvas.texts, expected);
    EXPECT_EQ(canvas.steps, steps_for(expected));
}

Table pad_screen(const vorivaver::Gamepad& gamepad) {
    RecordingCanvas canvas;
    vorivaver::showPad(canvas, gamepad);
    EXPECT_EQ(canvas.steps, steps_for(canvas.texts));
    return canvas.texts;
}

TEST(PadScreen, NamesEveryInputOfAProfiledController) {
    VirtualPad pad({.name = "PS4 Controller", .axes = 6, .buttons = 16});
    pad.set_button(15, 1);
    const vorivaver::Gamepad gamepad = pad.gamepad();

    const Table expected = {
        {"名前: PS4 Controller", 10, 10},
        {"電源: " + gamepad.power, 10, 30},
        {"Axis 0: 0.0", 10, 55},    {"(LStickX)", 200, 55},
        {"Axis 1: 0.0", 10, 75},    {"(LStickY)", 200, 75},
        {"Axis 2: 0.0", 10, 95},    {"(RStickX)", 200, 95},
        {"Axis 3: 0.0", 10, 115},   {"(RStickY)", 200, 115},
        {"Axis 4: 0.0", 10, 135},   {"(LTrigger)", 200, 135},
        {"Axis 5: 0.0", 10, 155},   {"(RTrigger)", 200, 155},
        {"Button 0: 0", 10, 175},   {"(RButtonBottom) [Motionable]", 200, 175},
        {"Button 1: 0", 10, 195},   {"(RButtonRight) [Motionable]", 200, 195},
        {"Button 2: 0", 10, 215},   {"(RButtonLeft) [Motionable]", 200, 215},
        {"Button 3: 0", 10, 235},   {"(RButtonTop) [Motionable]", 200, 235},
        {"Button 4: 0", 10, 255},   {"(LOptionButton)", 200, 255},
        {"Button 5: 0", 10, 275},   {"(HomeButton)", 200, 275},
        {"Button 6: 0", 10, 295},   {"(ROptionButton)", 200, 295},
        {"Button 7: 0", 10, 315},   {"(L3Button)", 200, 315},
        {"Button 8: 0", 10, 335},   {"(R3Button)", 200, 335},
        {"Button 9: 0", 10, 355},   {"(L1Button)", 200, 355},
        {"Button 10: 0", 10, 375},  {"(R1Button)", 200, 375},
        {"Button 11: 0", 10, 395},  {"(LButtonTop)", 200, 395},
        {"Button 12: 0", 10, 415},  {"(LButtonBottom)", 200, 415},
        {"Button 13: 0", 10, 435},  {"(LButtonLeft)", 200, 435},
        {"Button 14: 0", 10, 455},  {"(LButtonRight)", 200, 455},
        {"Button 15: 1", 10, 475},  {"(TouchPadButton)", 200, 475},
    };
    EXPECT_EQ(pad_screen(gamepad), expected);
}

TEST(PadScreen, LabelsANamedHatWithoutMotionableMark) {
    VirtualPad pad({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    pad.set_hat(0, SDL_HAT_RIGHTDOWN);
    const Table screen = pad_screen(pad.gamepad());

    // Rows 0-5 are the axes, 6-16 the buttons, row 17 the hat.
    ASSERT_EQ(screen.size(), 2u + 2 * 18);
    EXPECT_EQ(screen[2 + 2 * 9], (DrawnText{"Button 3: 0", 10, 235}));
    EXPECT_EQ(screen[2 + 2 * 9 + 1], (DrawnText{"(RButtonTop) [Motionable]", 200, 235}));
    EXPECT_EQ(screen[screen.size() - 2], (DrawnText{"Hat 0: (1, -1)", 10, 395}));
    EXPECT_EQ(screen.back(), (DrawnText{"(Dpad)", 200, 395}));
}

TEST(PadScreen, ShowsReadingsOfAnUnprofiledControllerWithoutLabels) {
    VirtualPad pad({.name = "Generic USB Joystick", .axes = 5, .buttons = 2, .hats = 1});
    pad.set_axis(1, -32768);
    pad.set_axis(2, -16384);
    pad.set_axis(3, -1);  // one step from the centre
    pad.set_axis(4, 32767);
    pad.set_button(1, 1);
    pad.set_hat(0, SDL_HAT_LEFTUP);
    const vorivaver::Gamepad gamepad = pad.gamepad();

    const Table expected = {
        {"名前: Generic USB Joystick", 10, 10},
        {"電源: " + gamepad.power, 10, 30},
        {"Axis 0: 0.0", 10, 55},
        {"Axis 1: -1.0", 10, 75},
        {"Axis 2: -0.5", 10, 95},
        {"Axis 3: -3.0517578125e-05", 10, 115},
        {"Axis 4: 1.0", 10, 135},
        {"Button 0: 0", 10, 155},
        {"Button 1: 1", 10, 175},
        {"Hat 0: (-1, 1)", 10, 195},
    };
    EXPECT_EQ(pad_screen(gamepad), expected);
}

TEST(PadScreen, ShowsOnlyNameAndPowerOfAControllerWithoutInputs) {
    VirtualPad pad({.name = "Xbox 360 Controller"});
    const vorivaver::Gamepad gamepad = pad.gamepad();

    const Table expected = {{"名前: Xbox 360 Controller", 10, 10}, {"電源: " + gamepad.power, 10, 30}};
    EXPECT_EQ(pad_screen(gamepad), expected);
}

// Virtual joysticks have no trackballs; this reader supplies one, behind a hat.
class JoystickWithBall : public vorivaver::JoystickReader {
public:
    std::string name() const override { return "Trackball Pad"; }
    std::string guid() const override { return "00000000000000000000000000000000"; }
    std::string power() const override { return "wired"; }
    bool attached() const override { return true; }
    int num_axes() const override { return 0; }
    int num_buttons() const override { return 1; }
    int num_hats() const override { return 1; }
    int num_balls() const override { return 2; }
    std::int16_t axis(int) const override { return 0; }
    std::uint8_t button(int) const override { return 0; }
    std::uint8_t hat(int) const override { return SDL_HAT_CENTERED; }
    std::pair<int, int> ball(int index) override { return index == 0 ? std::pair{-12, 7} : std::pair{0, 0}; }
};

TEST(PadScreen, ShowsBallsAfterHats) {
    const vorivaver::Gamepad gamepad(std::make_unique<JoystickWithBall>(), "vORivaver");

    const Table expected = {
        {"名前: Trackball Pad", 10, 10}, {"電源: wired", 10, 30},      {"Button 0: 0", 10, 55},
        {"Hat 0: (0, 0)", 10, 75},       {"Ball 0: (-12, 7)", 10, 95}, {"Ball 1: (0, 0)", 10, 115},
    };
    EXPECT_EQ(pad_screen(gamepad), expected);
}

// With a set on, the key switches between the pad screen (which names it) and the sets' values,
// one column after the other; without one, the pad screen stays as it is.
TEST(ParameterSetsPage, TheKeySwitchesToTheValuesInTwoColumns) {
    VirtualPad pad(testsupport::full_standard_layout("Standard Pad"));
    pad.set_axis(0, 32767);
    vorivaver::Gamepad gamepad = pad.gamepad();
    RecordingCanvas canvas;
    vorivaver::ShownScreen shown(canvas, 22022);
    shown.toggle_page();
    shown.pad(gamepad, false);
    EXPECT_EQ(canvas.texts, pad_screen(gamepad)) << "no set on: the key does nothing";

    gamepad.set_parameter_sets({.standard = true, .sticks = true});
    canvas.texts.clear();
    shown.pad(gamepad, false);
    EXPECT_NE(std::find(canvas.texts.begin(), canvas.texts.end(), DrawnText{"P: 追加の値", 200, 30}), canvas.texts.end());

    shown.toggle_page();
    canvas.texts.clear();
    shown.pad(gamepad, false);
    ASSERT_EQ(canvas.texts.size(), 3u + 26u + 4u);
    EXPECT_EQ(canvas.texts[0], (DrawnText{"追加の値 (P: 入力に戻る)", 10, 10}));
    EXPECT_EQ(canvas.texts[1], (DrawnText{"名前: Standard Pad", 10, 30}));
    EXPECT_EQ(canvas.texts[2], (DrawnText{"D: デッドゾーンを測る", 200, 30}));
    EXPECT_EQ(canvas.texts[3], (DrawnText{"PadLeftX: 1.000", 10, 55}));
    EXPECT_EQ(canvas.texts[3 + 6], (DrawnText{"PadA: 0", 10, 175}));
    EXPECT_EQ(canvas.texts[3 + 21], (DrawnText{"PadMisc1: 0", 10, 475}));
    EXPECT_EQ(canvas.texts[3 + 22], (DrawnText{"PadPaddle1: 0", 200, 55})) << "the second column";
    EXPECT_EQ(canvas.texts[3 + 26], (DrawnText{"LStickAngle: 0.000", 200, 135}));
    EXPECT_EQ(canvas.texts[3 + 28], (DrawnText{"LStickStrength: 1.000", 200, 175}));

    shown.toggle_page();
    canvas.texts.clear();
    shown.pad(gamepad, false);
    EXPECT_EQ(canvas.texts.at(2), (DrawnText{"P: 追加の値", 200, 30})) << "back";
}

// Sets turned on that find nothing on the controller: the page says so where its first value would stand.
TEST(ParameterSetsPage, SetsThatOfferNothingSaySo) {
    vorivaver::Gamepad gamepad(std::make_unique<JoystickWithBall>(), "vORivaver");
    gamepad.set_parameter_sets({.sticks = true});
    RecordingCanvas canvas;
    vorivaver::showParameterSets(canvas, gamepad);
    EXPECT_EQ(canvas.texts, (Table{{"追加の値 (P: 入力に戻る)", 10, 10},
                                   {"名前: Trackball Pad", 10, 30},
                                   {"D: デッドゾーンを測る", 200, 30},
                                   {"このゲームパッドに追加の値がありません (vorivaver.log)", 10, 55}}));
}

// Derived and shaped parameters open the page as a set does: it lists them as sent.
TEST(ParameterSetsPage, ListsDerivedAndShapedParametersAsSent) {
    VirtualPad pad({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    pad.set_button(0, 1);
    vorivaver::Gamepad gamepad = pad.gamepad();
    vorivaver::ShapingSettings shaping;
    shaping.derived["Jump"] = {.from = {"RButtonBottom"}};
    shaping.shapes["LStickX"] = {.range = vorivaver::ValueRange{0.0, 100.0}};
    gamepad.set_shaping(shaping, std::chrono::milliseconds(10));
    gamepad.update();
    RecordingCanvas canvas;
    vorivaver::ShownScreen shown(canvas, 22022);
    shown.pad(gamepad, false);
    EXPECT_NE(std::find(canvas.texts.begin(), canvas.texts.end(), DrawnText{"P: 追加の値", 200, 30}), canvas.texts.end());

    shown.toggle_page();
    canvas.texts.clear();
    shown.pad(gamepad, false);
    EXPECT_EQ(canvas.texts, (Table{{"追加の値 (P: 入力に戻る)", 10, 10},
                                   {"名前: Xbox 360 Controller", 10, 30},
                                   {"D: デッドゾーンを測る", 200, 30},
                                   {"Jump: 1", 10, 55},
                                   {"LStickX: 50.000", 10, 75}}));
}

// Under a limit of 10 a second, readings wait out the 100 ms since the last drawing, and the
// first call after it draws the last of them, told of a change or not; anything else shows
// at once.
TEST(ShownScreen, ARedrawLimitDrawsReadingsOnceAnIntervalAndAlwaysTheLast) {
    using namespace std::chrono_literals;
    VirtualPad pad({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    vorivaver::Gamepad gamepad = pad.gamepad();
    RecordingCanvas canvas;
    vorivaver::ShownScreen shown(canvas, 22022);
    shown.set_redraw_limit(10);
    const auto start = std::chrono::steady_clock::now();
    // The reading of axis 0 that each drawn pad screen shows.
    const auto drawn_readings = [&] {
        std::vector<std::string> readings;
        for (const DrawnText& text : canvas.texts)
            if (text.x == 10 && text.y == 55) readings.push_back(text.text);
        return readings;
    };
    const auto frame = [&](std::int16_t raw, std::chrono::milliseconds at) {
        const double before = gamepad.axis[0];
        pad.set_axis(0, raw);
        gamepad.update();
        shown.pad(gamepad, gamepad.axis[0] != before, {}, start + at);
    };
    frame(0, 0ms);
    frame(32767, 10ms);
    frame(-32768, 50ms);
    frame(-32768, 99ms);
    EXPECT_EQ(drawn_readings(), std::vector<std::string>{"Axis 0: 0.0"});
    frame(-32768, 100ms);
    EXPECT_EQ(drawn_readings(), (std::vector<std::string>{"Axis 0: 0.0", "Axis 0: -1.0"})) << "the last, unasked";
    frame(-32768, 300ms);
    EXPECT_EQ(drawn_readings().size(), 2u) << "nothing new to draw";
    frame(32767, 310ms);
    EXPECT_EQ(drawn_readings().back(), "Axis 0: 1.0") << "the first change after a rest, at once";

    frame(0, 320ms);
    shown.repaint();
    frame(0, 330ms);
    EXPECT_EQ(drawn_readings().back(), "Axis 0: 0.0") << "a window event within the interval";
    shown.set_redraw_limit(0);
    frame(12345, 340ms);
    EXPECT_EQ(drawn_readings().back(), "Axis 0: " + ombrixapi::format_real(vorivaver::scale_axis(12345)))
        << "without a limit, every change";
}

// While the dead zone is measured the title says so, in the screens' language, whatever
// else it would say.
TEST(ShownScreen, TheTitleSaysWhileTheDeadZoneIsMeasured) {
    RecordingCanvas canvas;
    vorivaver::ShownScreen shown(canvas, 22022);
    shown.set_measuring(true);
    shown.set_settings_refused(true, false);
    shown.set_measuring(false);
    shown.set_settings_refused(false, false);
    shown.set_language(vorivaver::Language::en);
    shown.set_measuring(true);
    EXPECT_EQ(canvas.titles, (std::vector<std::string>{
                                 "vORivaver - デッドゾーンを測定中: コントローラーに触れないでください",
                                 "vORivaver - settings.toml has a mistake (see vorivaver.log)",
                                 "vORivaver",
                                 "vORivaver - measuring the dead zone: leave the controller alone",
                             }));
}

// Each screen in English: the same texts' meaning at the same places, and in the same order.
TEST(EnglishScreens, SayTheSameAtTheSamePlaces) {
    VirtualPad pad({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    const vorivaver::Gamepad gamepad = pad.gamepad();
    vorivaver::Gamepad without_sticks(std::make_unique<JoystickWithBall>(), "vORivaver");
    without_sticks.set_parameter_sets({.sticks = true});
    using Draw = std::function<void(vorivaver::Canvas&, vorivaver::Language)>;
    struct Screen {
        const char* name;
        Draw draw;
        Table english;  // its first texts; any further ones are the same in both languages
    };
    const std::vector<Screen> screens{
        {"connecting",
         [](vorivaver::Canvas& c, vorivaver::Language l) { vorivaver::showConnectingMessage(c, "refused", 22022, l); },
         {{"Connecting...", 10, 40},
          {"Things to check", 10, 60},
          {"- Ombrix Stage is running", 30, 80},
          {"- Ombrix Stage's plugin port number is 22022 (initial value)", 30, 100},
          {"- this plugin is enabled in Ombrix Stage", 30, 120},
          {"Error", 10, 180},
          {"refused", 30, 200}}},
        {"connecting on another port",
         [](vorivaver::Canvas& c, vorivaver::Language l) { vorivaver::showConnectingMessage(c, std::nullopt, 23456, l); },
         {{"Connecting...", 10, 40},
          {"Things to check", 10, 60},
          {"- Ombrix Stage is running", 30, 80},
          {"- Ombrix Stage's plugin port number is 23456", 30, 100},
          {"- this plugin is enabled in Ombrix Stage", 30, 120}}},
        {"no gamepad", [](vorivaver::Canvas& c, vorivaver::Language l) { vorivaver::showNoGamepadMessage(c, l); },
         {{"No gamepad found", 10, 40}, {"Please connect a gamepad to the PC", 10, 60}}},
        {"pad", [&](vorivaver::Canvas& c, vorivaver::Language l) { vorivaver::showPad(c, gamepad, l); },
         {{"Name: Xbox 360 Controller", 10, 10}, {"Power: " + gamepad.power, 10, 30}}},
        {"pad with a parameter set on",
         [&](vorivaver::Canvas& c, vorivaver::Language l) { vorivaver::showPad(c, gamepad, l, true); },
         {{"Name: Xbox 360 Controller", 10, 10}, {"Power: " + gamepad.power, 10, 30}, {"P: more values", 200, 30}}},
        {"the sets' values",
         [&](vorivaver::Canvas& c, vorivaver::Language l) { vorivaver::showParameterSets(c, gamepad, l); },
         {{"More values (P: back to the inputs)", 10, 10},
          {"Name: Xbox 360 Controller", 10, 30},
          {"D: measure the dead zone", 200, 30}}},
        {"the sets' values when they offer none",
         [&](vorivaver::Canvas& c, vorivaver::Language l) { vorivaver::showParameterSets(c, without_sticks, l); },
         {{"More values (P: back to the inputs)", 10, 10},
          {"Name: Trackball Pad", 10, 30},
          {"D: measure the dead zone", 200, 30},
          {"This gamepad has no more values (vorivaver.log)", 10, 55}}},
        {"the sets' values with the profile in force first",
         [&](vorivaver::Canvas& c, vorivaver::Language l) {
             vorivaver::showParameterSets(c, without_sticks, l, {}, vorivaver::ProfileLine{"Aster"});
         },
         {{"More values (P: back to the inputs)", 10, 10},
          {"Name: Trackball Pad", 10, 30},
          {"D: measure the dead zone", 200, 30},
          {"Profile: Aster", 10, 55},
          {"This gamepad has no more values (vorivaver.log)", 10, 75}}},
        {"the sets' values with no profile in force",
         [&](vorivaver::Canvas& c, vorivaver::Language l) {
             vorivaver::showParameterSets(c, gamepad, l, {}, vorivaver::ProfileLine{});
         },
         {{"More values (P: back to the inputs)", 10, 10},
          {"Name: Xbox 360 Controller", 10, 30},
          {"D: measure the dead zone", 200, 30},
          {"Profile: none (base settings)", 10, 55}}},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        RecordingCanvas japanese;
        screen.draw(japanese, vorivaver::Language::ja);
        RecordingCanvas english;
        screen.draw(english, vorivaver::Language::en);
        EXPECT_EQ(english.steps, japanese.steps);
        ASSERT_EQ(english.texts.size(), japanese.texts.size());
        for (std::size_t i = 0; i < english.texts.size(); ++i) {
            const DrawnText expected = i < screen.english.size() ? screen.english[i] : japanese.texts[i];
            EXPECT_EQ(english.texts[i], expected);
            EXPECT_EQ(english.texts[i].x, japanese.texts[i].x);
            EXPECT_EQ(english.texts[i].y, japanese.texts[i].y);
            // Any font shows them: a system without a Japanese font falls back to these.
            EXPECT_TRUE(std::all_of(english.texts[i].text.begin(), english.texts[i].text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                << english.texts[i].text;
        }
    }
}

TEST(EnglishScreens, AreShownWhereTheCanvasCannotShowJapanese) {
    RecordingCanvas canvas;
    canvas.japanese = false;
    vorivaver::ShownScreen shown(canvas, 22022);
    shown.set_language(vorivaver::Language::ja);
    shown.no_gamepad();
    EXPECT_EQ(canvas.texts.front(), (DrawnText{"No gamepad found", 10, 40}));
    shown.set_settings_refused(true, true);
    EXPECT_EQ(canvas.titles, std::vector<std::string>{"vORivaver - settings.toml has a mistake (see vorivaver.log)"});
}

TEST(RefusedSettingsTitle, IsInEnglishUntilTheFileChoosesALanguage) {
    RecordingCanvas canvas;
    vorivaver::ShownScreen shown(canvas, 22022);
    shown.set_language(vorivaver::Language::ja);
    shown.set_settings_refused(false, true);
    EXPECT_TRUE(canvas.titles.empty()) << "a good file leaves the title as it is";
    shown.set_settings_refused(true, false);
    shown.set_settings_refused(true, true);
    shown.set_language(vorivaver::Language::en);
    shown.set_settings_refused(false, true);
    EXPECT_EQ(canvas.titles, (std::vector<std::string>{"vORivaver - settings.toml has a mistake (see vorivaver.log)",
                                                       "vORivaver - settings.toml に誤りがあります (vorivaver.log を参照)",
                                                       "vORivaver - settings.toml has a mistake (see vorivaver.log)",
                                                       "vORivaver"}));
}

// The characters of a UTF-8 text.
std::u32string decoded(const std::string& text) {
    std::u32string characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7f >> length);
        for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        characters.push_back(c);
        i += length;
    }
    return characters;
}

TEST(Screens, UseNoCharacterBeyondThoseTheFontCheckCovers) {
    // The font lookup on Windows takes only a font that has SCREEN_CHARACTERS: a character
    // missing from them would show as a box.
    RecordingCanvas canvas;
    vorivaver::showConnectingMessage(canvas, "failure");
    vorivaver::showNoGamepadMessage(canvas);
    vorivaver::showPad(canvas, vorivaver::Gamepad(std::make_unique<JoystickWithBall>(), "vORivaver"), {}, true);
    vorivaver::showParameterSets(canvas, vorivaver::Gamepad(std::make_unique<JoystickWithBall>(), "vORivaver"));
    vorivaver::Gamepad without_sticks(std::make_unique<JoystickWithBall>(), "vORivaver");
    without_sticks.set_parameter_sets({.sticks = true});
    vorivaver::showParameterSets(canvas, without_sticks);
    vorivaver::showParameterSets(canvas, without_sticks, vorivaver::Language::ja, {}, vorivaver::ProfileLine{});
    for (const auto& drawn : canvas.texts) {
        for (char32_t c : decoded(drawn.text)) {
            if (c < 0x80) continue;
            EXPECT_NE(vorivaver::SCREEN_CHARACTERS.find(c), std::u32string_view::npos)
                << drawn.text << ": U+" << std::hex << static_cast<int>(c);
        }
    }
}

}  // namespace
