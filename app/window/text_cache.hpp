#pragma once
// Lines of text ready to draw, kept between screen calls so that a screen renders only the
// texts that changed since the previous call: rendering a line costs many times as much as
// drawing a kept one.

#include "sdl_handles.hpp"
#include "window/glyph_cache.hpp"
#include "window/line_keeping.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    /// A line ready to draw with `draw`: rendered whole, or composed from glyphs.
    class Line {
    public:
        int width() const { return surface_ ? surface_->w : composed_.width; }
        int height() const { return surface_ ? surface_->h : composed_.height; }
        /// Whether drawing the line writes every pixel of its area (a line composed from
        /// glyphs), so that nothing under it needs clearing first; a rendered line is blended
        /// onto what is there.
        bool paints_whole_area() const { return composed_.head != nullptr; }
        /// How the line is composed from glyphs; its head is null for a rendered line.
        const GlyphCache::ComposedLine& composed() const { return composed_; }

    private:
        friend class TextCache;
        Surface surface_;                   // rendered
        GlyphCache::ComposedLine composed_;  // or composed from glyphs, painted when drawn
        std::string_view text_;             // its key in the cache
        std::uint64_t last_used_ = 0;
    };

    /// Renders with `font` (not owned; it must outlive the cache). A line stays kept while
    /// it was used in one of the last `kept_calls` screen calls; 0 keeps nothing between
    /// calls, so every call makes its lines afresh.
    TextCache(TTF_Font* font, Colours colours, unsigned kept_calls, LineRendering rendering);

    /// `text` (not empty) anti-aliased, ready to draw onto a drawing area of `format` that
    /// holds the background colour where the line goes. A line composed from glyphs is
    /// composed for that format, and drawing it writes every pixel of its area (texts of a
    /// screen never overlap, so that hides nothing); a rendered line is blended onto what is
    /// there. nullptr when the font cannot render the text. Owned by the cache, valid until
    /// `end_call`.
    const Line* line(std::string_view text, const SDL_PixelFormat& format);

    /// Draws `line` onto `target`, a drawing area of the format the line was made for, with
    /// its top-left corner at (x, y); what lies outside `target`'s clipping area is cut off.
    /// False when SDL failed (its reason in SDL_GetError).
    bool draw(const Line& line, SDL_Surface& target, int x, int y);

    /// Where `target` shows `before_text` composed from glyphs as `before` at (x, y), draws
    /// `after` there, a line composed on the same head (GlyphCache::can_repaint), painting
    /// only the pixels whose glyphs differ; the areas painted are added to `painted`. False
    /// when SDL failed (its reason in SDL_GetError).
    bool repaint(const GlyphCache::ComposedLine& before, std::string_view before_text, const Line& after,
                 SDL_Surface& target, int x, int y, std::vector<SDL_Rect>& painted);

    /// Marks the end of a screen call and drops the lines not used recently, so readings
    /// that change at every call do not pile up.
    void end_call();

    std::size_t size() const { return lines_.size(); }

private:
    TTF_Font* font_;
    Colours colours_;
    unsigned kept_calls_;
    std::uint64_t call_ = 0;
    TextMap<Line> lines_;
    std::optional<GlyphCache> glyphs_;  // none for whole lines
};

}  // namespace vorivaver
