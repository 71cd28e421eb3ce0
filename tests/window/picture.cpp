#include "picture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace windowtest {

bool Picture::row_is_black(int y) const {
    return std::all_of(pixels.begin() + y * width, pixels.begin() + (y + 1) * width, [](Uint32 p) { return p == 0; });
}

bool Picture::any_white(int x_from, int x_to, int y_from, int y_to) const {
    for (int y = std::max(y_from, 0); y < std::min(y_to, height); ++y) {
        for (int x = std::max(x_from, 0); x < std::min(x_to, width); ++x) {
            if (is_grey(at(x, y)) && (at(x, y) & 0xFF) >= 0xE0) return true;
        }
    }
    return false;
}

Picture picture_of(SDL_Surface& surface) {
    Picture picture;
    if (SDL_LockSurface(&surface) != 0) {
        ADD_FAILURE() << "SDL_LockSurface: " << SDL_GetError();
        return picture;
    }
    picture.width = surface.w;
    picture.height = surface.h;
    const int bytes = surface.format->BytesPerPixel;
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
        for (int x = 0; x < surface.w; ++x) {
            Uint32 value = 0;
            std::memcpy(&value, row + x * bytes, static_cast<std::size_t>(bytes));
            Uint8 r, g, b;
            SDL_GetRGB(value, surface.format, &r, &g, &b);
            picture.pixels.push_back(Uint32(r) << 16 | Uint32(g) << 8 | b);
        }
    }
    SDL_UnlockSurface(&surface);
    return picture;
}

Picture picture_of(const vorivaver::StatusWindow& window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window.window());
    if (!surface) {
        ADD_FAILURE() << "SDL_GetWindowSurface: " << SDL_GetError();
        return {};
    }
    return picture_of(*surface);
}

}  // namespace windowtest
