// The system font lookup and the cache of rendered lines, on this system's real fonts.
#include "platform/fonts.hpp"
#include "window/screens.hpp"
#include "window/text_cache.hpp"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

using vorivaver::SCREEN_CHARACTERS;
using vorivaver::platform::find_font;

struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using Font = std::unique_ptr<TTF_Font, FontDeleter>;

class Fonts : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    void TearDown() override { TTF_Quit(); }

    static Font open(const vorivaver::platform::FontFile& file) {
        Font font(TTF_OpenFontIndex(file.path.c_str(), 12, file.index));
        EXPECT_TRUE(font) << file.path << ": " << TTF_GetError();
        return font;
    }
};

#ifndef _WIN32
// Any family by its name, through fontconfig. (On Windows a family is looked up by the
// name of its file, and the test machines have no family other than the fallback's.)
TEST_F(Fonts, FindsAnInstalledFamilyAndItsFaceInACollection) {
    // One of the later faces of the Noto CJK collection (scripts/setup installs it).
    const auto file = find_font("Noto Sans Mono CJK KR", SCREEN_CHARACTERS);
    ASSERT_TRUE(file);
    EXPECT_NE(file->index, 0);
    const Font font = open(*file);
    ASSERT_TRUE(font);
    EXPECT_STREQ(TTF_FontFaceFamilyName(font.get()), "Noto Sans Mono CJK KR");
}
#endif

TEST_F(Fonts, FallsBackToAFontThatShowsTheJapaneseTexts) {
    // "meiryo" is not installed here; fontconfig would offer DejaVu Sans for it.
    for (const char* family : {"meiryo", "No Such Family", ""}) {
        SCOPED_TRACE(family);
        const auto file = find_font(family, SCREEN_CHARACTERS);
        ASSERT_TRUE(file);
        const Font font = open(*file);
        ASSERT_TRUE(font);
        for (char32_t character : vorivaver::SCREEN_CHARACTERS) {
            EXPECT_TRUE(TTF_GlyphIsProvided32(font.get(), character)) << "U+" << std::hex << int(character);
        }
    }
}

class Cache : public Fonts {
protected:
    void SetUp() override {
        Fonts::SetUp();
        font_ = open(*find_font("meiryo", SCREEN_CHARACTERS));
        ASSERT_TRUE(font_);
        format_ = SDL_AllocFormat(SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(format_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        SDL_FreeFormat(format_);
        font_.reset();
        Fonts::TearDown();
    }
    vorivaver::TextCache cache(unsigned kept_calls) const {
        return vorivaver::TextCache(font_.get(), {{255, 255, 255, 255}, {0, 0, 0, 255}}, kept_calls,
                                    vorivaver::LineRendering::glyph_pieces);
    }
    const vorivaver::TextCache::Line* line(vorivaver::TextCache& cache, const std::string& text) const {
        return cache.line(text, *format_);
    }

    Font font_;
    SDL_PixelFormat* format_ = nullptr;
};

TEST_F(Cache, KeepsLinesOfRecentCallsAndDropsTheRest) {
    vorivaver::TextCache lines = cache(2);
    const vorivaver::TextCache::Line* rendered = line(lines, "名前: PS4 Controller");
    ASSERT_NE(rendered, nullptr);
    EXPECT_GT(rendered->width(), 0);
    EXPECT_FALSE(rendered->covers_its_area());
    lines.end_call();
    // Lasting into a second call, the line is composed onto the background.
    const vorivaver::TextCache::Line* name = line(lines, "名前: PS4 Controller");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->covers_its_area());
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
    vorivaver::TextCache lines = cache(0);
    const vorivaver::TextCache::Line* button = line(lines, "Button 0: 1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(line(lines, "Button 0: 1"), button);  // within one call a line is rendered once
    lines.end_call();
    EXPECT_EQ(lines.size(), 0u);
}

}  // namespace
