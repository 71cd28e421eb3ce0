#pragma once
// Lines of text ready to draw, kept between screen calls so that a screen renders only the
// texts that changed since the previous call: rendering and blending a line costs about
// twenty times as much as copying a kept one.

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
    struct Colours {
        SDL_Color text;
        SDL_Color background;
    };

    /// Renders with `font` (not owned; it must outlive the cache). A line stays kept while
    /// it was used in one of the last `kept_calls` screen calls; 0 keeps nothing between
    /// calls, so every call renders afresh.
    TextCache(TTF_Font* font, Colours colours, unsigned kept_calls);

    /// `text` (not empty) rendered anti-aliased, ready to blit onto a drawing area of
    /// `format` that holds the background colour where the line goes. A line that lasts
    /// into a later call is composed onto the background once, in that format, so that
    /// drawing it from then on is a plain copy instead of a blend; texts of a screen never
    /// overlap, so the copy hides nothing. nullptr when the font cannot render the text.
    /// Owned by the cache, valid until `end_call`.
    SDL_Surface* line(std::string_view text, const SDL_PixelFormat& format);

    /// Marks the end of a screen call and drops the lines not used recently, so readings
    /// that change at every call do not pile up.
    void end_call();

    std::size_t size() const { return lines_.size(); }

private:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
    struct Line {
        Surface surface;  // null: the font could not render the text
        bool composed;
        std::uint64_t last_used;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    void compose(Line& line, const SDL_PixelFormat& format) const;

    TTF_Font* font_;
    Colours colours_;
    unsigned kept_calls_;
    std::uint64_t call_ = 0;
    std::unordered_map<std::string, Line, TextHash, std::equal_to<>> lines_;
};

}  // namespace vorivaver
