#pragma once
// Lines composed from kept pieces instead of rendered whole, for texts such as
// "Axis 3: -0.25" whose end changes at every screen call.
//
// SDL2_ttf lays a line out with HarfBuzz: the pen moves by each glyph's hinted advance (whole
// pixels) plus the font's kerning between neighbours (often a fraction of a pixel, and applied
// whatever TTF_SetFontKerning says), each glyph lands at the whole pixel at or left of its pen
// position, and the coverages of overlapping glyphs are combined with a bitwise or. The cache
// finds the characters of readings with no kerning between any two of them. A text that ends in
// such characters is cut after the first of them: the head before the cut is rendered whole
// once and kept, and the glyphs after it, each rendered alone, are or-ed in after the head. The
// head may end between pixels, but every glyph after it then lands a whole number of pixels
// further on, as in the whole line. Coverage becomes pixels through a table read off SDL's own
// blending, so a painted line holds what blending the whole-line rendering onto the background
// leaves. A composed line holds no pixels of its own: it is where its head and glyphs lie, and
// painting composes it straight into the drawing area. Painted over the same text shown before
// with a few characters changed, only the columns of the glyphs that differ are composed
// again, and of them only the rows where either text has ink.

#include "sdl_handles.hpp"
#include "window/line_keeping.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorivaver {

class GlyphCache {
    struct Glyph;

public:
    /// What SDL2_ttf leaves in the alpha channel of a rendered text: how much of each pixel
    /// the text covers.
    struct Coverage {
        int width = 0;
        int height = 0;
        std::vector<Uint8> alpha;  // row by row
        friend bool operator==(const Coverage&, const Coverage&) = default;
    };

    /// A text laid out from kept pieces: the head rendered whole once, then the glyphs of the
    /// text's tail after it. What it covers is worked out only where it is painted.
    struct ComposedLine {
        std::shared_ptr<const Glyph> head;  ///< null for a line not composed
        std::size_t tail = 0;                      ///< where the tail starts in the text
        int width = 0;
        int height = 0;
        int x = 0;  ///< the head's pen origin within the line
        int y = 0;
    };

    /// Renders with `font` (not owned; it must outlive the cache).
    GlyphCache(TTF_Font* font, SDL_Color text, SDL_Color background);

    /// Lays `text` out as `line` for painting onto a drawing area of `format`: painted, it is
    /// pixel for pixel what rendering the text whole and blending it onto the background
    /// gives. False, `line` then left as it was, where that is not established: a text
    /// without a tail of at least two such characters, a head first seen in this call
    /// (building one pays only for heads that last, such as "Axis "), a head whose layout
    /// the check did not confirm, or a format of other than 32 bits per pixel, or one SDL
    /// cannot blend in. The first text with a tail of candidates has every pair of
    /// candidates rendered, to find the characters without kerning: some 30 ms once.
    bool compose(std::string_view text, const SDL_PixelFormat& format, ComposedLine& line);

    /// Paints `text`, composed as `line` for `target`'s format, onto `target` with its
    /// top-left corner at (x, y): every pixel of its area, the background where the text does
    /// not reach. What lies outside `target`'s clipping area is cut off. False when SDL failed
    /// (its reason in SDL_GetError).
    bool paint(const ComposedLine& line, std::string_view text, SDL_Surface& target, int x, int y);

    /// Whether `repaint` can paint `after` where `before` is shown: both composed on the same
    /// head, which lies at the same place in both, and as high.
    static bool can_repaint(const ComposedLine& before, const ComposedLine& after);

    /// Where `target` shows `before_text` painted as `before` at (x, y), leaves what painting
    /// `after_text` composed as `after` there would (over an area as wide as the wider of the
    /// two): only the columns of the glyphs that differ, at a different place or of another
    /// character, are painted, and of them the rows where either glyph has ink. The areas
    /// painted, within the clipping area, are added to `painted`. Needs `can_repaint`. False
    /// when SDL failed (its reason in SDL_GetError).
    bool repaint(const ComposedLine& before, std::string_view before_text, const ComposedLine& after,
                 std::string_view after_text, SDL_Surface& target, int x, int y, std::vector<SDL_Rect>& painted);

    /// Marks the end of a screen call and drops the heads not used in the last `KEPT_CALLS`
    /// calls (the lines composed on them keep theirs).
    void end_call();

private:
    // A piece of a line rendered alone (a character, or a head), with the box SDL2_ttf sizes
    // lines by. Its image keeps only the rows with ink.
    struct Glyph {
        Coverage image;
        int origin_x;  // its pen origin in `image`
        int origin_y;
        int left;  // the box around the pen origin, y down from the top of the line
        int right;
        int top;
        int bottom;
        int advance;
    };
    struct Head {
        bool checked;                        // built and checked, once it lasted into a later call
        std::shared_ptr<const Glyph> piece;  // the head rendered whole, where tails lay out after it
        std::uint64_t last_used;
    };
    // Columns [left, right) and rows [top, bottom) of a line where it differs from another.
    struct Span {
        int left;
        int right;
        int top;
        int bottom;
    };

    std::optional<Coverage> render(const std::string& text) const;
    std::optional<Glyph> glyph(char character) const;
    const Glyph& glyph_of(char character) const;
    void keep_kerning_free_characters();
    std::shared_ptr<const Glyph> build_head(const std::string& head) const;
    ComposedLine lay_out(std::shared_ptr<const Glyph> head, std::string_view tail) const;
    // The head and `tail` laid out and composed whole, as SDL2_ttf would render them.
    Coverage composed(const std::shared_ptr<const Glyph>& head, std::string_view tail) const;
    // Or-s what `line` (with `tail`) covers within `part` (line coordinates) into `out`, a
    // buffer of `part`'s size, row by row.
    void cover(const ComposedLine& line, std::string_view tail, const SDL_Rect& part, Uint8* out) const;
    // Composes `part` of the line afresh and writes it to `target`, the line at (x, y);
    // `part` already lies within the clipping area.
    void paint_part(const ComposedLine& line, std::string_view tail, const SDL_Rect& part, SDL_Surface& target, int x,
                    int y);
    // The columns of the glyphs that differ between the two tails laid out from `start`, with
    // their rows of ink, merged where they touch, into `spans_`.
    void find_differing_glyphs(int start, int line_y, std::string_view before_tail, std::string_view after_tail);
    // As paint_part for every part in `spans_` (in order, apart), where the kept glyphs lie
    // apart and only tail glyphs reach the parts: their pixel rows copied over the background.
    void copy_parts(const ComposedLine& line, std::string_view tail, SDL_Surface& target, int x, int y);
    // `part` (line coordinates) cut to what of `target`'s clipping area the line at (x, y) reaches.
    static SDL_Rect clipped(const SDL_Rect& part, const SDL_Surface& target, int x, int y);
    bool glyphs_lie_apart() const;
    bool can_blend_in(const SDL_PixelFormat& format);
    void learn_blending(const SDL_PixelFormat& format);

    TTF_Font* font_;
    SDL_Color text_;
    SDL_Color background_;
    int height_;  // of every line
    int ascent_;
    bool characters_checked_ = false;  // once a text first needs them
    std::array<std::optional<Glyph>, 128> glyphs_;  // by character, for the candidates
    std::string kept_;                              // the candidates laid out glyph by glyph
    std::array<bool, 256> is_kept_{};               // by byte
    // Whether no kept glyph reaches left of its pen or past its advance, so that no two of a
    // line's glyphs share a pixel, nor the first one the head's (known once blending is).
    bool glyphs_apart_ = false;
    TextMap<Head> heads_;
    std::uint64_t call_ = 0;
    Uint32 blending_format_ = SDL_PIXELFORMAT_UNKNOWN;
    std::vector<Uint32> blending_;  // pixel by coverage; empty when SDL could not blend
    // By character: the kept glyphs blended, in rows of `glyph_row_` pixels padded with the
    // background.
    std::array<std::vector<Uint32>, 128> glyph_pixels_;
    int glyph_row_ = 0;
    // Reused by every paint, so that painting allocates nothing.
    std::vector<Uint8> covered_;
    std::vector<Span> spans_;
};

}  // namespace vorivaver
