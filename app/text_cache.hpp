#pragma once
// Rendered lines of text, kept between screen calls so that a screen re-renders only the
// texts that changed since the previous call (rendering a line costs about ten times as
// much as drawing a rendered one).

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vorivaver {

class TextCache {
public:
    /// Renders with `font` (not owned; it must outlive the cache). A line stays cached
    /// while it was used in one of the last `kept_calls` screen calls; 0 keeps nothing
    /// between calls, so every call renders afresh.
    TextCache(TTF_Font* font, unsigned kept_calls);

    /// `text` (not empty) rendered white and anti-aliased on a transparent background;
    /// nullptr when the font cannot render it. Owned by the cache, valid until `end_call`.
    SDL_Surface* rendered(std::string_view text);

    /// Marks the end of a screen call and drops the lines not used recently, so readings
    /// that change at every call do not pile up.
    void end_call();

    std::size_t size() const { return lines_.size(); }

private:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    struct Line {
        std::unique_ptr<SDL_Surface, SurfaceDeleter> surface;  // null: the font could not render it
        std::uint64_t last_used;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    TTF_Font* font_;
    unsigned kept_calls_;
    std::uint64_t call_ = 0;
    std::unordered_map<std::string, Line, TextHash, std::equal_to<>> lines_;
};

}  // namespace vorivaver
