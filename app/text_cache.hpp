#pragma once
// Lines of text ready to draw, kept between screen calls so that a screen renders only the
// texts that changed since the previous call: rendering and blending a line costs about
// twenty times as much as copying a kept one.

#include "glyph_cache.hpp"
#include "surface.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vorivaver {

/// How a line that is not kept is made: composed from kept glyphs wherever that gives the
/// same pixels as rendering it whole (see GlyphCache), or always rendered whole; `whole_lines`
/// exists to measure what the glyphs save.
enum class LineRendering { glyph_pieces, whole_lines };

class TextCache {
public:
    struct Colours {
        SDL_Color text;
        SDL_Color background;
    };

    /// Renders with `font` (not owned; it must outlive the cache). A line stays kept while
    /// it was used in one of the last `kept_calls` screen calls; 0 keeps nothing between
    /// calls, so every call makes its lines afresh.
    TextCache(TTF_Font* font, Colours colours, unsigned kept_calls, LineRendering rendering);

    /// `text` (not empty) anti-aliased, ready to blit onto a drawing area of `format` that
    /// holds the background colour where the line goes. A line composed from glyphs comes
    /// composed onto the background, in that format; a rendered line that lasts into a later
    /// call is composed once. Drawing a composed line is a plain copy instead of a blend;
    /// texts of a screen never overlap, so the copy hides nothing. nullptr when the font
    /// cannot render the text. Owned by the cache, valid until `end_call`.
    SDL_Surface* line(std::string_view text, const SDL_PixelFormat& format);

    /// Marks the end of a screen call and drops the lines not used recently, so readings
    /// that change at every call do not pile up.
    void end_call();

    std::size_t size() const { return lines_.size(); }

private:
    struct Line {
        Surface surface;  // null: the font could not render the text
        bool composed;
        std::uint64_t last_used;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    void compose(Line& line, const SDL_PixelFormat& format);

    TTF_Font* font_;
    Colours colours_;
    unsigned kept_calls_;
    std::uint64_t call_ = 0;
    std::unordered_map<std::string, Line, TextHash, std::equal_to<>> lines_;
    std::optional<GlyphCache> glyphs_;  // none for whole lines
    SurfacePool surfaces_;              // of dropped composed lines
};

}  // namespace vorivaver
