// The system font lookup, on this system's real fonts.
#include "platform/fonts.hpp"
#include "sdl_handles.hpp"
#include "window/screens.hpp"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <string>
#include <string_view>

namespace {

using vorivaver::SCREEN_CHARACTERS;
using vorivaver::platform::find_font;

using vorivaver::Font;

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

}  // namespace
