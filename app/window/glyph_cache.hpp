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
// leaves. A composed line is kept as coverage, a byte a pixel, and becomes pixels only where it
// is painted: straight into the drawing area, with no surface of its own to fill and copy.

#include "sdl_handles.hpp"
#include "window/line_keeping.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorivaver {

class GlyphCache {
public:
    /// What SDL2_ttf leaves in the alpha channel of a rendered text: how much of each pixel
    /// the text covers.
    struct Coverage {
        int width = 0;
        int height = 0;
        std::vector<Uint8> alpha;  // row by row
        friend bool operator==(const Coverage&, const Coverage&) = default;
    };

    /// Renders with `font` (not owned; it must outlive the cache).
    GlyphCache(TTF_Font* font, SDL_Color text, SDL_Color background);

    /// Composes `text` into `line` (its buffer reused) for painting onto a drawing area of
    /// `format`: painted, it is pixel for pixel what rendering the text whole and blending it
    /// onto the background gives. False, `line` then left as it was, where that is not
    /// established: a text without a tail of at least two such characters, a head first seen
    /// in this call (building one pays only for heads that last, such as "Axis "), a head
    /// whose layout the check did not confirm, or a format of other than 32 bits per pixel, or
    /// one SDL cannot blend in. The first text with a tail of candidates has every pair of
    /// candidates rendered, to find the characters without kerning: some 30 ms once.
    bool compose(std::string_view text, const SDL_PixelFormat& format, Coverage& line);

    /// Paints `line`, composed for `target`'s format, onto `target` with its top-left corner
    /// at (x, y): every pixel of its area, the background where the text does not reach.
    /// What lies outside `target`'s clipping area is cut off. False when SDL failed (its
    /// reason in SDL_GetError).
    bool paint(const Coverage& line, SDL_Surface& target, int x, int y);

    /// Marks the end of a screen call and drops the heads not used in the last `KEPT_CALLS`
    /// calls.
    void end_call();

private:
    // A character rendered alone, with the box SDL2_ttf sizes lines by.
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
        bool checked;                  // built and checked, once it lasted into a later call
        std::optional<Coverage> image;  // the head rendered whole, where tails lay out after it
        std::uint64_t last_used;
    };

    std::optional<Coverage> render(const std::string& text) const;
    std::optional<Glyph> glyph(char character) const;
    const Glyph& glyph_of(char character) const;
    void keep_kerning_free_characters();
    std::optional<Coverage> build_head(const std::string& head) const;
    Coverage lay_out(const Coverage& head, std::string_view tail) const;
    void lay_out(const Coverage& head, std::string_view tail, Coverage& line) const;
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
    TextMap<Head> heads_;
    std::uint64_t call_ = 0;
    Uint32 blending_format_ = SDL_PIXELFORMAT_UNKNOWN;
    std::vector<Uint32> blending_;  // pixel by coverage; empty when SDL could not blend
};

}  // namespace vorivaver
