#pragma once
// SDL and SDL2_ttf objects with one owner each: a surface, a font, a window.

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace vorivaver {

struct SdlDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

using Surface = std::unique_ptr<SDL_Surface, SdlDeleter>;
using Font = std::unique_ptr<TTF_Font, SdlDeleter>;
using Window = std::unique_ptr<SDL_Window, SdlDeleter>;

}  // namespace vorivaver
