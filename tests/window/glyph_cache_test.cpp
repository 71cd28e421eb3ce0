// Readings composed from glyphs against the same readings rendered whole and blended onto the
// background, pixel by pixel, with the status window's own font and drawing area, also when
// composed over a kept surface that held something else.
#include "glyph_cache.hpp"
#include "status_window.hpp"
#include "picture.hpp"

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

TEST(GlyphCache, ComposesReadingsWithThePixelsOfWholeLines) {
    const vorivaver::StatusWindow window;
    TTF_Font* font = window.font();
    const SDL_PixelFormat& format = *SDL_GetWindowSurface(window.window())->format;
    vorivaver::GlyphCache glyphs(font, WHITE, BLACK);
    vorivaver::SurfacePool surfaces;
    // A head is built once it lasts into a later call.
    for (const std::string& reading : READINGS) EXPECT_EQ(glyphs.compose(reading, format, surfaces), nullptr) << reading;
    glyphs.end_call();

    for (const std::string& reading : READINGS) {
        const Picture whole = rendered_whole(font, reading, format);
        // The surface of a line that went, of this line's size, full of another colour.
        Surface kept(SDL_CreateRGBSurfaceWithFormat(0, whole.width, whole.height, 32, format.format));
        ASSERT_NE(kept, nullptr) << SDL_GetError();
        SDL_FillRect(kept.get(), nullptr, SDL_MapRGB(kept->format, 200, 40, 90));
        const SDL_Surface* kept_address = kept.get();
        surfaces.give(std::move(kept));

        const Surface composed = glyphs.compose(reading, format, surfaces);
        // Every reading composes: of the characters after the heads, the window's font kerns
        // only "e", so an exponent stays in its head ("Axis 4: 3.0517578125e-"), whose pen
        // ends between pixels, and the digits after it are laid out glyph by glyph.
        if (!composed) {
            ADD_FAILURE() << reading << " not composed with " << TTF_FontFaceFamilyName(font);
            continue;
        }
        EXPECT_EQ(composed.get(), kept_address) << reading << ": the kept surface was not painted over";
        const Picture from_glyphs = picture_of(*composed);
        EXPECT_EQ(from_glyphs.width, whole.width) << reading;
        EXPECT_EQ(from_glyphs.height, whole.height) << reading;
        EXPECT_EQ(from_glyphs.pixels, whole.pixels) << reading;
    }
}

}  // namespace
