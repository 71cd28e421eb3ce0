// The real status window on SDL's dummy video driver: its set-up, and the pixels that the
// screens leave on its drawing area.
#include "window/screens.hpp"
#include "log_capture.hpp"
#include "picture.hpp"
#include "virtual_joystick.hpp"
#include "window/status_window.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using vorivaver::RecordedError;
using vorivaver::StatusWindow;
using windowtest::is_grey;
using windowtest::Picture;
using windowtest::picture_of;
using VirtualPad = testsupport::VirtualJoystick;

constexpr int ROW_HEIGHT = 20;

// Text lies only in the 20-pixel bands of the rows starting at `rows`, each band holds
// white text, and everything else is black.
void expect_text_only_in_rows(const Picture& picture, const std::vector<int>& rows) {
    for (int row : rows) EXPECT_TRUE(picture.any_white(0, picture.width, row, row + ROW_HEIGHT)) << "row " << row;
    EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(), is_grey)) << "text is white on black";
    for (int y = 0; y < picture.height; ++y) {
        const bool in_band =
            std::any_of(rows.begin(), rows.end(), [y](int row) { return y >= row && y < row + ROW_HEIGHT; });
        if (!in_band) {
            EXPECT_TRUE(picture.row_is_black(y)) << "y " << y;
        }
    }
}

const std::vector<int> CHECK_LIST_ROWS = {40, 60, 80, 100, 120};

TEST(StatusWindow, SetUpOpensTheWindowOnTheConnectingScreen) {
    const StatusWindow window;

    EXPECT_STREQ(SDL_GetWindowTitle(window.window()), "vORivaver");
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.window(), &width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 500);
    EXPECT_TRUE(SDL_GetWindowFlags(window.window()) & SDL_WINDOW_RESIZABLE);
    expect_text_only_in_rows(picture_of(window), CHECK_LIST_ROWS);
}

struct ErrorCase {
    const char* title;
    RecordedError error;
    std::vector<int> rows;
    friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.title; }
};

class ConnectingScreenPixels : public testing::TestWithParam<ErrorCase> {};

TEST_P(ConnectingScreenPixels, DrawTheRecordedFailureBelowTheCheckList) {
    StatusWindow window;
    vorivaver::showConnectingMessage(window, "an earlier failure");
    vorivaver::showConnectingMessage(window, GetParam().error);

    std::vector<int> rows = CHECK_LIST_ROWS;
    rows.insert(rows.end(), GetParam().rows.begin(), GetParam().rows.end());
    expect_text_only_in_rows(picture_of(window), rows);
}

INSTANTIATE_TEST_SUITE_P(Failures, ConnectingScreenPixels,
                         testing::Values(ErrorCase{"NoFailure", std::nullopt, {}},
                                         ErrorCase{"FailureWithoutText", "", {180}},
                                         ErrorCase{"Failure", "Connection refused", {180, 200}}),
                         [](const auto& info) { return info.param.title; });

TEST(StatusWindow, CutsALongLineOffAtTheRightEdge) {
    StatusWindow window;
    std::string failure;
    for (int i = 0; i < 20; ++i) failure += "Connection closed. Caught exception. ";
    vorivaver::showConnectingMessage(window, failure);

    const Picture picture = picture_of(window);
    EXPECT_EQ(picture.width, 400);
    EXPECT_TRUE(picture.any_white(380, 400, 200, 220));
    std::vector<int> rows = CHECK_LIST_ROWS;
    rows.insert(rows.end(), {180, 200});
    expect_text_only_in_rows(picture, rows);  // on one line, not wrapped
}

TEST(StatusWindow, ShowsRowsBeyondTheOldHeightAfterTheWindowIsEnlarged) {
    VirtualPad pad({.name = "Generic USB Joystick", .buttons = 30});
    StatusWindow window;
    const vorivaver::Gamepad gamepad = pad.gamepad();
    vorivaver::showPad(window, gamepad);
    EXPECT_EQ(picture_of(window).height, 500);

    SDL_SetWindowSize(window.window(), 400, 700);
    // Whatever the new drawing area held is covered by the next screen's fill.
    SDL_Surface* enlarged = SDL_GetWindowSurface(window.window());
    ASSERT_NE(enlarged, nullptr) << SDL_GetError();
    SDL_FillRect(enlarged, nullptr, SDL_MapRGB(enlarged->format, 255, 255, 255));
    vorivaver::showPad(window, gamepad);

    const Picture picture = picture_of(window);
    EXPECT_EQ(picture.height, 700);
    std::vector<int> rows = {10, 30};
    for (int button = 0; button < 30; ++button) rows.push_back(55 + ROW_HEIGHT * button);
    expect_text_only_in_rows(picture, rows);
}

TEST(StatusWindow, RedrawsAReadingThatChangesAndReturnsToTheSamePixels) {
    VirtualPad pad({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    StatusWindow window;
    vorivaver::Gamepad gamepad = pad.gamepad();
    vorivaver::showPad(window, gamepad);
    const Picture resting = picture_of(window);

    pad.set_axis(0, -32768);
    SDL_JoystickUpdate();
    gamepad.update();
    vorivaver::showPad(window, gamepad);
    const Picture pushed = picture_of(window);
    EXPECT_NE(pushed.pixels, resting.pixels);

    pad.set_axis(0, 0);
    SDL_JoystickUpdate();
    gamepad.update();
    vorivaver::showPad(window, gamepad);
    EXPECT_EQ(picture_of(window).pixels, resting.pixels);
}

TEST(StatusWindow, RepaintingOnlyTheChangesEndsWithTheSamePixelsAsAWholeRepaint) {
    VirtualPad pad({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    vorivaver::Gamepad gamepad = pad.gamepad();
    StatusWindow window;
    vorivaver::showPad(window, gamepad);
    vorivaver::showConnectingMessage(window, std::string("a failure"));
    vorivaver::showNoGamepadMessage(window);
    vorivaver::showPad(window, gamepad);
    for (std::int16_t raw : {-32768, 123, 32767}) {
        pad.set_axis(0, raw);
        pad.set_hat(0, SDL_HAT_LEFTUP);
        gamepad.update();
        vorivaver::showPad(window, gamepad);
    }
    const Picture repainted_in_parts = picture_of(window);

    // The window system lost the contents and asks for the whole window: the next screen
    // repaints it whole, to the same pixels.
    SDL_Surface* contents = SDL_GetWindowSurface(window.window());
    SDL_FillRect(contents, nullptr, SDL_MapRGB(contents->format, 255, 255, 255));
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window.window());
    SDL_PushEvent(&exposed);
    vorivaver::showPad(window, gamepad);
    EXPECT_EQ(repainted_in_parts.pixels, picture_of(window).pixels);
}

struct PadCase {
    const char* title;
    testsupport::PadLayout layout;
    friend void PrintTo(const PadCase& c, std::ostream* out) { *out << c.title; }
};

class PartialRepaints : public testing::TestWithParam<PadCase> {};

// Readings that grow longer, shorter and stay as long from one screen to the next, with the
// buttons and hats changing beside them: lines composed from glyphs paint over the areas
// that were not cleared first, and must leave what a whole repaint leaves, screen by screen.
TEST_P(PartialRepaints, LeaveTheSamePixelsAsAWholeRepaintAtEveryScreen) {
    const testsupport::PadLayout& layout = GetParam().layout;
    VirtualPad pad(layout);
    vorivaver::Gamepad gamepad = pad.gamepad();
    StatusWindow in_parts;
    StatusWindow whole;
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(whole.window());
    // 0 reads "0.0", the ends "1.0" and "-1.0", the others long fractions of a few lengths.
    const std::int16_t raws[] = {0, 12345, 32767, -32768, -1, 257, 12346, 0, 0, -8191, 20000, 1, 32767, -3};
    int step = 0;
    for (std::int16_t raw : raws) {
        for (int axis = 0; axis < layout.axes; ++axis)
            pad.set_axis(axis, axis % 2 == 0 ? raw : static_cast<std::int16_t>(raw / (axis + 1)));
        for (int button = 0; button < layout.buttons; ++button) pad.set_button(button, (step + button) % 3 == 0);
        for (int hat = 0; hat < layout.hats; ++hat) pad.set_hat(hat, raw < 0 ? SDL_HAT_LEFTDOWN : raw > 0 ? SDL_HAT_UP : 0);
        gamepad.update();
        vorivaver::showPad(in_parts, gamepad);
        SDL_PushEvent(&exposed);
        vorivaver::showPad(whole, gamepad);
        EXPECT_EQ(picture_of(in_parts).pixels, picture_of(whole).pixels) << "screen " << step << ", raw " << raw;
        ++step;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pads, PartialRepaints,
    testing::Values(PadCase{"Xbox", {.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1}},
                    PadCase{"SixteenButtons", {.name = "PS4 Controller", .axes = 6, .buttons = 16, .hats = 1}}),
    [](const auto& info) { return info.param.title; });

TEST(StatusWindow, LogsTheFirstFailedDrawingStepOnceAndDrawsAgainWhenSdlRecovers) {
    VirtualPad pad({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    vorivaver::Gamepad gamepad = pad.gamepad();
    StatusWindow window(vorivaver::TextCaching::on, vorivaver::LineRendering::whole_lines);
    testsupport::LogCapture log;
    // SDL refuses to blit onto a locked surface.
    SDL_Surface* contents = SDL_GetWindowSurface(window.window());
    ASSERT_EQ(SDL_LockSurface(contents), 0) << SDL_GetError();
    vorivaver::showPad(window, gamepad);
    vorivaver::showNoGamepadMessage(window);
    vorivaver::showPad(window, gamepad);
    SDL_UnlockSurface(contents);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].starts_with("Drawing the status window failed (drawing a line): ")) << log.lines()[0];

    vorivaver::showNoGamepadMessage(window);
    const Picture drawn = picture_of(window);
    EXPECT_TRUE(drawn.any_white(0, drawn.width, 0, drawn.height)) << "the next screen is drawn";
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(StatusWindow, DrawsTheSamePixelsWithAndWithoutKeptLines) {
    VirtualPad pad({.name = "PS4 Controller", .axes = 6, .buttons = 16});
    pad.set_axis(0, -12345);
    pad.set_button(3, 1);
    const vorivaver::Gamepad gamepad = pad.gamepad();
    Picture pictures[2];
    for (auto caching : {vorivaver::TextCaching::on, vorivaver::TextCaching::off}) {
        StatusWindow window(caching);
        vorivaver::showPad(window, gamepad);
        vorivaver::showPad(window, gamepad);  // from kept lines, where they are kept
        pictures[caching == vorivaver::TextCaching::on ? 0 : 1] = picture_of(window);
    }
    EXPECT_EQ(pictures[0].pixels, pictures[1].pixels);
}

TEST(StatusWindow, DrawsTheSamePixelsFromGlyphsAsFromWholeLines) {
    VirtualPad pad({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    vorivaver::Gamepad gamepad = pad.gamepad();
    StatusWindow from_glyphs(vorivaver::TextCaching::on, vorivaver::LineRendering::glyph_pieces);
    StatusWindow whole(vorivaver::TextCaching::on, vorivaver::LineRendering::whole_lines);
    // Sticks moving through rest, the ends and long fractions; a button and the hat with them.
    const std::int16_t raws[] = {0, 1, -1, 32767, -32768, 12345, -8191, 257, -3, 20000};
    for (std::int16_t raw : raws) {
        for (int axis = 0; axis < 6; ++axis) pad.set_axis(axis, static_cast<std::int16_t>(raw / (axis + 1)));
        pad.set_button(raw & 7, raw > 0);
        pad.set_hat(0, raw < 0 ? SDL_HAT_LEFTDOWN : SDL_HAT_RIGHTUP);
        gamepad.update();
        vorivaver::showPad(from_glyphs, gamepad);
        vorivaver::showPad(whole, gamepad);
        EXPECT_EQ(picture_of(from_glyphs).pixels, picture_of(whole).pixels) << "raw " << raw;
    }
}

}  // namespace
