#pragma once
// An SDL surface with one owner.

#include <SDL.h>

#include <memory>

namespace vorivaver {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace vorivaver
