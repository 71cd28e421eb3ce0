#pragma once
// The pixels the status window shows, copied out of its drawing area.

#include "window/status_window.hpp"

#include <SDL.h>

#include <vector>

namespace windowtest {

/// White text anti-aliased on black leaves only shades of grey.
inline bool is_grey(Uint32 pixel) {
    return (pixel >> 16) == (pixel & 0xFF) && ((pixel >> 8) & 0xFF) == (pixel & 0xFF);
}

/// A copy of a drawing area as 0xRRGGBB values, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Uint32> pixels;

    Uint32 at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    bool row_is_black(int y) const;
    /// Whether the area holds a fully inked pixel of white text (anti-aliasing may leave
    /// the strokes of a small glyph a shade below pure white).
    bool any_white(int x_from, int x_to, int y_from, int y_to) const;
};

/// What `surface` holds; an empty picture (and a test failure) when SDL cannot give it.
Picture picture_of(SDL_Surface& surface);
/// What the window's drawing area holds now, as above.
Picture picture_of(const vorivaver::StatusWindow& window);

}  // namespace windowtest
