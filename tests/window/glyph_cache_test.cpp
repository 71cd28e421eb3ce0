// Readings composed from glyphs against the same readings rendered whole and blended onto the
// background, pixel by pixel, with the status window's own font and drawing area: painted over
// an area that held something else, and painted partly outside the drawing area.
#include "window/glyph_cache.hpp"
#include "picture.hpp"
#include "window/status_window.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace {

using vorivaver::Surface;
using windowtest::Picture;
using windowtest::picture_of;

constexpr SDL_Color WHITE{255, 255, 255, 255};
constexpr SDL_Color BLACK{0, 0, 0, 255};

// As the window draws a line that was rendered whole: blended onto the background.
Picture rendered_whole(TTF_Font* font, const std::string& text, const SDL_PixelFormat& format) {
    const Surface line(TTF_RenderUTF8_Blended(font, text.c_str(), WHITE));
    const Surface drawn(line ? SDL_CreateRGBSurfaceWithFormat(0, line->w, line->h, 32, format.format) : nullptr);
    if (!drawn) {
        ADD_FAILURE() << "rendering " << text << ": " << SDL_GetError();
        return {};
    }
    SDL_FillRect(drawn.get(), nullptr, SDL_MapRGB(drawn->format, BLACK.r, BLACK.g, BLACK.b));
    SDL_BlitSurface(line.get(), nullptr, drawn.get(), nullptr);
    return picture_of(*drawn);
}

// Axis values in every form format_real gives them (an exponent brings the kerned "e-"), every
// digit, indices of two digits, negative pairs. The same heads ("Axis ", ...) serve many tails.
const std::vector<std::string> READINGS = {
    "Axis 0: 0.0",
    "Axis 1: -1.0",
    "Axis 2: 1.0",
    "Axis 3: 0.5",
    "Axis 3: -0.250007629627369",
    "Axis 4: 3.0517578125e-05",
    "Axis 5: -3.0517578125e-05",
    "Axis 0: 0.123456789",
    "Axis 1: -0.987654321",
    "Axis 12: 0.30517578125",
    "Button 0: 0",
    "Button 1: 1",
    "Button 15: 1",
    "Hat 0: (0, 0)",
    "Hat 0: (-1, 1)",
    "Hat 1: (1, -1)",
    "Ball 0: (3, -2)",
    "Ball 1: (-128, 127)",
};

// A drawing area of `width` × `height` in `format`, full of a colour no line holds.
Surface stained_area(int width, int height, const SDL_PixelFormat& format) {
    Surface area(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format.format));
    if (!area) {
        ADD_FAILURE() << "SDL_CreateRGBSurfaceWithFormat: " << SDL_GetError();
        return nullptr;
    }
    SDL_FillRect(area.get(), nullptr, SDL_MapRGB(area->format, 200, 40, 90));
    return area;
}

TEST(GlyphCache, ComposesReadingsWithThePixelsOfWholeLines) {
    const vorivaver::StatusWindow window;
    TTF_Font* font = window.font();
    const SDL_PixelFormat& format = *SDL_GetWindowSurface(window.window())->format;
    vorivaver::GlyphCache glyphs(font, WHITE, BLACK);
    vorivaver::GlyphCache::ComposedLine line;
    // The readings as two screen calls show them: the cache learns their heads in the first.
    for (const std::string& reading : READINGS) glyphs.compose(reading, format, line);
    glyphs.end_call();

    for (const std::string& reading : READINGS) {
        // Every reading composes: of the characters after the heads, the window's font kerns
        // only "e", so an exponent stays in its head ("Axis 4: 3.0517578125e-"), whose pen
        // ends between pixels, and the digits after it are laid out glyph by glyph. The
        // line still holds the reading before.
        if (!glyphs.compose(reading, format, line)) {
            ADD_FAILURE() << reading << " not composed with " << TTF_FontFaceFamilyName(font);
            continue;
        }
        const Picture whole = rendered_whole(font, reading, format);
        ASSERT_EQ(line.width, whole.width) << reading;
        ASSERT_EQ(line.height, whole.height) << reading;

        const Surface area = stained_area(whole.width, whole.height, format);
        ASSERT_NE(area, nullptr);
        glyphs.paint(line, reading, *area, 0, 0);
        EXPECT_EQ(picture_of(*area).pixels, whole.pixels) << reading;

        // Cut off on every side: 3 columns on the left, 4 on the right, a row at the top
        // and one at the bottom.
        const Surface smaller = stained_area(whole.width - 7, whole.height - 2, format);
        ASSERT_NE(smaller, nullptr);
        glyphs.paint(line, reading, *smaller, -3, -1);
        const Picture cut = picture_of(*smaller);
        for (int y = 0; y < cut.height; ++y) {
            for (int x = 0; x < cut.width; ++x) {
                ASSERT_EQ(cut.at(x, y), whole.at(x + 3, y + 1)) << reading << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
