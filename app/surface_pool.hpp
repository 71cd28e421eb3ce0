#pragma once
// Surfaces of lines that went, kept for lines of the same size and format that come. A
// reading that changes at every screen call then paints over the surface of the reading it
// replaces, instead of allocating a surface, and SDL's blit mapping for it, at every call.

#include "surface.hpp"

#include <vector>

namespace vorivaver {

class SurfacePool {
public:
    /// A surface of `width` × `height` pixels in `format` (an SDL_PIXELFORMAT_* value): a
    /// kept one when there is one, holding whatever it last held, or a new one. Null when
    /// SDL cannot make one.
    Surface take(int width, int height, Uint32 format);
    /// Keeps `surface` for a later `take`; the oldest kept one goes when too many are kept.
    void give(Surface surface);

private:
    std::vector<Surface> kept_;  // oldest first
};

}  // namespace vorivaver
