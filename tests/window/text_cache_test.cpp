// The cache of lines ready to draw, with the status window's font from this system's fonts.
#include "window/text_cache.hpp"
#include "platform/fonts.hpp"
#include "sdl_handles.hpp"
#include "window/screens.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

namespace {

using vorivaver::TextCache;

class Cache : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        const auto file = vorivaver::platform::find_font("meiryo", vorivaver::SCREEN_CHARACTERS);
        ASSERT_TRUE(file);
        font_.reset(TTF_OpenFontIndex(file->path.c_str(), 12, file->index));
        ASSERT_TRUE(font_) << file->path << ": " << TTF_GetError();
        format_ = SDL_AllocFormat(SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(format_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        SDL_FreeFormat(format_);
        font_.reset();
        TTF_Quit();
    }
    TextCache cache(unsigned kept_calls) const {
        return TextCache(font_.get(), {{255, 255, 255, 255}, {0, 0, 0, 255}}, kept_calls,
                         vorivaver::LineRendering::glyph_pieces);
    }
    const TextCache::Line* line(TextCache& cache, const std::string& text) const { return cache.line(text, *format_); }

    vorivaver::Font font_;
    SDL_PixelFormat* format_ = nullptr;
};

TEST_F(Cache, KeepsLinesOfRecentCallsAndDropsTheRest) {
    TextCache lines = cache(2);
    const TextCache::Line* name = line(lines, "名前: PS4 Controller");
    ASSERT_NE(name, nullptr);
    EXPECT_GT(name->width(), 0);
    lines.end_call();
    // A reading that changes at every call next to a line that stays.
    for (int call = 0; call < 100; ++call) {
        EXPECT_EQ(line(lines, "名前: PS4 Controller"), name);
        ASSERT_NE(line(lines, "Axis 0: " + std::to_string(call)), nullptr);
        lines.end_call();
        // The lasting line and the readings of this call and the one before.
        EXPECT_LE(lines.size(), 3u);
    }
    lines.end_call();
    lines.end_call();
    EXPECT_EQ(lines.size(), 0u);
}

TEST_F(Cache, KeepsNothingBetweenCallsWhenSwitchedOff) {
    TextCache lines = cache(0);
    const TextCache::Line* button = line(lines, "Button 0: 1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(line(lines, "Button 0: 1"), button);  // within one call a line is rendered once
    lines.end_call();
    EXPECT_EQ(lines.size(), 0u);
}

}  // namespace
