#pragma once
// Rows of 32-bit pixels written with ordinary stores, eight pixels at a time where there are
// eight: SDL_FillRect's streaming stores bypass the cache, so the lines drawn over an area
// just after would fetch it from memory again, and a loop of single pixels is four
// instructions a pixel.

#include <SDL.h>

#include <algorithm>

namespace vorivaver {

inline void fill_pixels(Uint32* out, int count, Uint32 pixel) {
    int x = 0;
    for (; x + 8 <= count; x += 8) std::fill_n(out + x, 8, pixel);  // in vector stores
    std::fill_n(out + x, std::max(count - x, 0), pixel);
}

}  // namespace vorivaver
