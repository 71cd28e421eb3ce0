#include "window/glyph_cache.hpp"

#include "window/pixel_rows.hpp"

#include <algorithm>
#include <cstring>
#include <map>

namespace vorivaver {
namespace {

// The characters of readings: numbers in every form format_real gives, indices and pairs.
constexpr std::string_view CANDIDATES = "0123456789.-+e(),: ";
// A pair repeated this often moves the pen by a whole pixel when its kerning is even 1/64 of
// a pixel to the right; kerning to the left shows at the first repeat.
constexpr int PAIR_REPEATS = 65;
// A glyph at most this wide has its pixel rows copied this wide (padded with the background).
constexpr int COPIED_ROW = 8;

using CharacterSet = std::array<bool, 256>;  // by byte

constexpr CharacterSet set_of(std::string_view characters) {
    CharacterSet set{};
    for (char character : characters) set[static_cast<unsigned char>(character)] = true;
    return set;
}

constexpr CharacterSet IS_CANDIDATE = set_of(CANDIDATES);

// Where the longest end of `text` made of `characters` starts.
std::size_t tail_start(std::string_view text, const CharacterSet& characters) {
    std::size_t start = text.size();
    while (start > 0 && characters[static_cast<unsigned char>(text[start - 1])]) --start;
    return start;
}

}  // namespace

GlyphCache::GlyphCache(TTF_Font* font, SDL_Color text, SDL_Color background)
    : font_(font), text_(text), background_(background), height_(TTF_FontHeight(font)), ascent_(TTF_FontAscent(font)) {}

std::optional<GlyphCache::Coverage> GlyphCache::render(const std::string& text) const {
    const Surface rendered(TTF_RenderUTF8_Blended(font_, text.c_str(), text_));
    if (!rendered) return std::nullopt;
    // SDL2_ttf renders blended text in 32 bits per pixel.
    const SDL_Surface& surface = *rendered;
    const Uint32 mask = surface.format->Amask;
    const Uint8 shift = surface.format->Ashift;
    Coverage coverage{surface.w, surface.h, std::vector<Uint8>(static_cast<std::size_t>(surface.w * surface.h))};
    Uint8* alpha = coverage.alpha.data();
    for (int y = 0; y < surface.h; ++y) {
        const Uint8* bytes = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
        const auto* row = reinterpret_cast<const Uint32*>(bytes);
        for (int x = 0; x < surface.w; ++x) *alpha++ = static_cast<Uint8>((row[x] & mask) >> shift);
    }
    return coverage;
}

namespace {

// Only the rows with ink are kept: the others would add nothing wherever the piece is painted.
// Returns how many rows were cut off at the top.
int keep_inked_rows(GlyphCache::Coverage& image) {
    const auto inked = [&image](int row) {
        const auto begin = image.alpha.begin() + row * image.width;
        return std::any_of(begin, begin + image.width, [](Uint8 alpha) { return alpha != 0; });
    };
    int first = 0;
    while (first < image.height && !inked(first)) ++first;
    int end = image.height;
    while (end > first && !inked(end - 1)) --end;
    image.alpha.erase(image.alpha.begin() + end * image.width, image.alpha.end());
    image.alpha.erase(image.alpha.begin(), image.alpha.begin() + first * image.width);
    image.height = end - first;
    return first;
}

}  // namespace

std::optional<GlyphCache::Glyph> GlyphCache::glyph(char character) const {
    int min_x = 0;
    int max_x = 0;
    int min_y = 0;
    int max_y = 0;
    int advance = 0;
    if (TTF_GlyphMetrics32(font_, static_cast<Uint32>(character), &min_x, &max_x, &min_y, &max_y, &advance) != 0) {
        return std::nullopt;
    }
    std::optional<Coverage> alone = render(std::string(1, character));
    if (!alone) return std::nullopt;
    Glyph glyph{std::move(*alone), 0, 0, min_x, max_x, ascent_ - max_y, ascent_ - min_y, advance};
    glyph.origin_x = -std::min(0, glyph.left);
    glyph.origin_y = -std::min(0, glyph.top);
    // Alone, the glyph makes a line sized by the same rules as any other; one whose image
    // says otherwise is not laid out here.
    const int width = std::max({0, glyph.right, glyph.advance}) + glyph.origin_x;
    const int height = std::max(height_, glyph.bottom) + glyph.origin_y;
    if (glyph.image.width != width || glyph.image.height != height) return std::nullopt;
    glyph.origin_y -= keep_inked_rows(glyph.image);
    return glyph;
}

const GlyphCache::Glyph& GlyphCache::glyph_of(char character) const {
    return *glyphs_[static_cast<unsigned char>(character)];
}

// Renders every ordered pair of candidates, repeated, and compares it with its glyph-by-glyph
// layout: any kerning, or any glyph the shaping swaps, shows as a difference. Characters in
// failing pairs are dropped, the one in most failures first, until the rest pair alike.
void GlyphCache::keep_kerning_free_characters() {
    characters_checked_ = true;
    std::string candidates;
    for (char character : CANDIDATES) {
        auto& kept = glyphs_[static_cast<unsigned char>(character)];
        kept = glyph(character);
        if (kept) candidates += character;
    }
    // The start of a line: no ink, no width, the line's height.
    const auto line_start = std::make_shared<const Glyph>(Glyph{{}, 0, 0, 0, 0, 0, height_, 0});
    std::vector<std::string> failing;
    for (char first : candidates) {
        for (char second : candidates) {
            std::string pairs;
            for (int i = 0; i < PAIR_REPEATS; ++i) pairs += {first, second};
            if (render(pairs) != composed(line_start, pairs)) failing.push_back({first, second});
        }
    }
    while (!failing.empty()) {
        std::map<char, int> failures;
        for (const std::string& pair : failing) {
            ++failures[pair[0]];
            if (pair[1] != pair[0]) ++failures[pair[1]];
        }
        const char worst = std::max_element(failures.begin(), failures.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->first;
        std::erase(candidates, worst);
        std::erase_if(failing, [worst](const std::string& pair) { return pair.find(worst) != std::string::npos; });
    }
    kept_ = candidates;
    is_kept_ = set_of(kept_);
}

bool GlyphCache::glyphs_lie_apart() const {
    return std::all_of(kept_.begin(), kept_.end(), [this](char character) {
        const Glyph& glyph = glyph_of(character);
        return glyph.origin_x == 0 && glyph.image.width <= glyph.advance;
    });
}

// A head is used when its image spans exactly the line's height, as every kept glyph's does,
// and a tail of all kept characters lays out after it as it renders: that pins where the pen
// leaves the head. Kerning between the head's last character and the tail's first is between
// kept characters, so none.
std::shared_ptr<const GlyphCache::Glyph> GlyphCache::build_head(const std::string& head) const {
    std::optional<Coverage> image = render(head);
    if (!image || image->height != height_) return nullptr;
    const int width = image->width;
    auto piece = std::make_shared<Glyph>(Glyph{std::move(*image), 0, 0, 0, width, 0, height_, width});
    piece->origin_y -= keep_inked_rows(piece->image);
    if (render(head + kept_) != composed(piece, kept_)) return nullptr;
    return piece;
}

// SDL2_ttf sizes a line by the pen's start and end and every glyph's box, and puts its pen
// origin where that box needs it. The head spans its own part, the pen ending at its right
// edge.
GlyphCache::ComposedLine GlyphCache::lay_out(std::shared_ptr<const Glyph> head, std::string_view tail) const {
    int min_x = 0;
    int max_x = head->right;
    int min_y = 0;
    int max_y = head->bottom;
    int pen = head->advance;
    for (char character : tail) {
        const Glyph& glyph = glyph_of(character);
        min_x = std::min(min_x, pen + glyph.left);
        max_x = std::max(max_x, pen + glyph.right);
        min_y = std::min(min_y, glyph.top);
        max_y = std::max(max_y, glyph.bottom);
        pen += glyph.advance;
    }
    max_x = std::max(max_x, pen);
    return {std::move(head), 0, max_x - min_x, max_y - min_y, -min_x, -min_y};
}

GlyphCache::Coverage GlyphCache::composed(const std::shared_ptr<const Glyph>& head, std::string_view tail) const {
    const ComposedLine line = lay_out(head, tail);
    Coverage coverage{line.width, line.height, std::vector<Uint8>(static_cast<std::size_t>(line.width * line.height))};
    cover(line, tail, {0, 0, line.width, line.height}, coverage.alpha.data());
    return coverage;
}

void GlyphCache::cover(const ComposedLine& line, std::string_view tail, const SDL_Rect& part, Uint8* out) const {
    const int part_right = part.x + part.w;
    const int part_bottom = part.y + part.h;
    const auto add = [&](const Glyph& piece, int pen) {
        const Coverage& image = piece.image;
        const int x = pen - piece.origin_x;
        const int y = line.y - piece.origin_y;
        const int first_column = std::max(x, part.x);
        const int columns = std::min(x + image.width, part_right) - first_column;
        const int end_row = std::min(y + image.height, part_bottom);
        if (columns <= 0) return;
        for (int row = std::max(y, part.y); row < end_row; ++row) {
            const Uint8* in = image.alpha.data() + (row - y) * image.width + (first_column - x);
            Uint8* covered = out + (row - part.y) * part.w + (first_column - part.x);
            for (int column = 0; column < columns; ++column) covered[column] |= in[column];
        }
    };
    add(*line.head, line.x);
    int pen = line.x + line.head->advance;
    for (char character : tail) {
        const Glyph& glyph = glyph_of(character);
        add(glyph, pen);
        pen += glyph.advance;
    }
}

bool GlyphCache::compose(std::string_view text, const SDL_PixelFormat& format, ComposedLine& line) {
    if (format.BytesPerPixel != 4 || text.size() - tail_start(text, IS_CANDIDATE) < 2) return false;
    if (!characters_checked_) keep_kerning_free_characters();
    // The head runs up to and including the first character of the tail, so that it ends in a
    // kept character.
    const std::size_t tail = tail_start(text, is_kept_) + 1;
    if (tail >= text.size()) return false;
    const std::string_view head_text = text.substr(0, tail);

    auto found = heads_.find(head_text);
    if (found == heads_.end()) {
        heads_.emplace(std::string(head_text), Head{false, nullptr, call_});
        return false;
    }
    Head& head = found->second;
    if (!head.checked && head.last_used != call_) {
        head.piece = build_head(found->first);
        head.checked = true;
    }
    head.last_used = call_;
    if (!head.piece || !can_blend_in(format)) return false;
    line = lay_out(head.piece, text.substr(tail));
    line.tail = tail;
    return true;
}

SDL_Rect GlyphCache::clipped(const SDL_Rect& part, const SDL_Surface& target, int x, int y) {
    const SDL_Rect& clip = target.clip_rect;
    const int left = std::max(part.x, clip.x - x);
    const int top = std::max(part.y, clip.y - y);
    const int right = std::min(part.x + part.w, clip.x + clip.w - x);
    const int bottom = std::min(part.y + part.h, clip.y + clip.h - y);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Every pixel of the part is written. Most of a line is background, which is written eight
// pixels at a time.
void GlyphCache::paint_part(const ComposedLine& line, std::string_view tail, const SDL_Rect& part, SDL_Surface& target,
                            int x, int y) {
    covered_.assign(static_cast<std::size_t>(part.w * part.h), 0);
    cover(line, tail, part, covered_.data());
    const Uint32* pixel_of = blending_.data();
    const Uint32 background = pixel_of[0];
    for (int row = 0; row < part.h; ++row) {
        const Uint8* alpha = covered_.data() + row * part.w;
        Uint8* target_row = static_cast<Uint8*>(target.pixels) + (y + part.y + row) * target.pitch;
        Uint32* out = reinterpret_cast<Uint32*>(target_row) + x + part.x;
        int column = 0;
        for (; column + 8 <= part.w; column += 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, alpha + column, sizeof eight);
            if (eight == 0) {
                std::fill_n(out + column, 8, background);
            } else {
                for (int k = column; k < column + 8; ++k) out[k] = pixel_of[alpha[k]];
            }
        }
        for (; column < part.w; ++column) out[column] = pixel_of[alpha[column]];
    }
}

bool GlyphCache::paint(const ComposedLine& line, std::string_view text, SDL_Surface& target, int x, int y) {
    if (!can_blend_in(*target.format)) return false;
    const SDL_Rect part = clipped({0, 0, line.width, line.height}, target, x, y);
    if (part.w == 0 || part.h == 0) return true;
    if (SDL_MUSTLOCK(&target) && SDL_LockSurface(&target) != 0) return false;
    paint_part(line, text.substr(line.tail), part, target, x, y);
    if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
    return true;
}

bool GlyphCache::can_repaint(const ComposedLine& before, const ComposedLine& after) {
    return before.head && before.head == after.head && before.x == after.x && before.y == after.y &&
           before.height == after.height;
}

// The head lies alike in both lines, and a glyph of the same character at the same pen
// position lies alike too; every other glyph of either line marks its columns, with its rows
// of ink. A pixel outside them is covered by the same pieces before and after.
bool GlyphCache::repaint(const ComposedLine& before, std::string_view before_text, const ComposedLine& after,
                         std::string_view after_text, SDL_Surface& target, int x, int y,
                         std::vector<SDL_Rect>& painted) {
    if (!can_blend_in(*target.format)) return false;
    const std::string_view before_tail = before_text.substr(before.tail);
    const std::string_view after_tail = after_text.substr(after.tail);
    find_differing_glyphs(after.x + after.head->advance, after.y, before_tail, after_tail);
    // The spans become the parts to paint: within the two lines' area and the clipping area.
    const int width = std::max(before.width, after.width);
    std::size_t parts = 0;
    for (const Span& span : spans_) {
        const int left = std::max(span.left, 0);
        const int top = std::max(span.top, 0);
        const SDL_Rect part = clipped(
            {left, top, std::min(span.right, width) - left, std::min(span.bottom, after.height) - top}, target, x, y);
        if (part.w > 0 && part.h > 0) spans_[parts++] = {part.x, part.x + part.w, part.y, part.y + part.h};
    }
    spans_.resize(parts);
    if (spans_.empty()) return true;

    if (SDL_MUSTLOCK(&target) && SDL_LockSurface(&target) != 0) return false;
    if (glyphs_apart_) {
        copy_parts(after, after_tail, target, x, y);
    } else {
        for (const Span& span : spans_)
            paint_part(after, after_tail, {span.left, span.top, span.right - span.left, span.bottom - span.top}, target,
                       x, y);
    }
    if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
    for (const Span& span : spans_)
        painted.push_back({x + span.left, y + span.top, span.right - span.left, span.bottom - span.top});
    return true;
}

void GlyphCache::find_differing_glyphs(int start, int line_y, std::string_view before_tail, std::string_view after_tail) {
    spans_.clear();
    bool in_order = true;
    // Glyphs come by pen position: one that touches the span before joins it.
    const auto differs = [&](const Glyph& glyph, int pen) {
        if (glyph.image.width == 0 || glyph.image.height == 0) return;
        const Span span{pen - glyph.origin_x, pen - glyph.origin_x + glyph.image.width, line_y - glyph.origin_y,
                        line_y - glyph.origin_y + glyph.image.height};
        if (!spans_.empty()) {
            Span& last = spans_.back();
            if (span.left < last.left) {
                in_order = false;
            } else if (span.left <= last.right) {
                last.right = std::max(last.right, span.right);
                last.top = std::min(last.top, span.top);
                last.bottom = std::max(last.bottom, span.bottom);
                return;
            }
        }
        spans_.push_back(span);
    };
    // The same start lays out alike.
    std::size_t i = 0;
    int pen = start;
    while (i < before_tail.size() && i < after_tail.size() && before_tail[i] == after_tail[i])
        pen += glyph_of(before_tail[i++]).advance;
    int before_pen = pen;
    int after_pen = pen;
    std::size_t j = i;
    while (i < before_tail.size() || j < after_tail.size()) {
        const bool before_left = i < before_tail.size();
        const bool after_left = j < after_tail.size();
        if (before_left && after_left && before_pen == after_pen && before_tail[i] == after_tail[j]) {
            const int advance = glyph_of(before_tail[i]).advance;
            before_pen += advance;
            after_pen += advance;
            ++i;
            ++j;
            continue;
        }
        // The glyph further left goes first; at the same pen, both.
        const bool take_before = before_left && (!after_left || before_pen <= after_pen);
        const bool take_after = after_left && (!before_left || after_pen <= before_pen);
        if (take_before) {
            const Glyph& glyph = glyph_of(before_tail[i++]);
            differs(glyph, before_pen);
            before_pen += glyph.advance;
        }
        if (take_after) {
            const Glyph& glyph = glyph_of(after_tail[j++]);
            differs(glyph, after_pen);
            after_pen += glyph.advance;
        }
    }
    // Only glyphs reaching left of their pen come out of order: then the spans are sorted and
    // those that touch joined.
    if (in_order || spans_.empty()) return;
    std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    std::size_t kept = 0;
    for (std::size_t k = 1; k < spans_.size(); ++k) {
        Span& last = spans_[kept];
        const Span& next = spans_[k];
        if (next.left <= last.right) {
            last.right = std::max(last.right, next.right);
            last.top = std::min(last.top, next.top);
            last.bottom = std::max(last.bottom, next.bottom);
        } else {
            spans_[++kept] = next;
        }
    }
    spans_.resize(kept + 1);
}

// With glyphs apart, a pixel is covered by one glyph at most: each part is the background with
// the glyphs' pixel rows copied in, the glyphs taken in one pass as the parts lie in order.
void GlyphCache::copy_parts(const ComposedLine& line, std::string_view tail, SDL_Surface& target, int x, int y) {
    const Uint32 background = blending_[0];
    const auto row_at = [&](int row) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(target.pixels) + (y + row) * target.pitch) + x;
    };
    for (const Span& part : spans_)
        for (int row = part.top; row < part.bottom; ++row)
            fill_pixels(row_at(row) + part.left, part.right - part.left, background);
    std::size_t first_part = 0;
    int pen = line.x + line.head->advance;
    for (char character : tail) {
        const Glyph& glyph = glyph_of(character);
        const int left = pen;  // no glyph reaches left of its pen
        const int right = left + glyph.image.width;
        pen += glyph.advance;
        while (first_part < spans_.size() && spans_[first_part].right <= left) ++first_part;
        if (first_part == spans_.size()) break;
        const int top = line.y - glyph.origin_y;
        const int bottom = top + glyph.image.height;
        const Uint32* pixels = glyph_pixels_[static_cast<unsigned char>(character)].data();
        for (std::size_t k = first_part; k < spans_.size() && spans_[k].left < right; ++k) {
            const Span& part = spans_[k];
            const int first_column = std::max(left, part.left);
            const int columns = std::min(right, part.right) - first_column;
            const int first_row = std::max(top, part.top);
            const int rows = std::min(bottom, part.bottom) - first_row;
            if (rows <= 0) continue;
            const Uint32* in = pixels + (first_row - top) * glyph_row_ + (first_column - left);
            auto* out = reinterpret_cast<Uint8*>(row_at(first_row) + first_column);
            // A narrow glyph's padded row is copied whole where the part goes on that far: its
            // padding is background, and any glyph after it is copied over it.
            if (glyph.image.width <= COPIED_ROW && first_column == left && left + COPIED_ROW <= part.right) {
                for (int row = 0; row < rows; ++row, in += glyph_row_, out += target.pitch)
                    std::memcpy(out, in, COPIED_ROW * sizeof(Uint32));
            } else {
                for (int row = 0; row < rows; ++row, in += glyph_row_, out += target.pitch)
                    std::memcpy(out, in, static_cast<std::size_t>(columns) * sizeof(Uint32));
            }
        }
    }
}

bool GlyphCache::can_blend_in(const SDL_PixelFormat& format) {
    if (format.format != blending_format_) learn_blending(format);
    return !blending_.empty();
}

// Blends SDL2_ttf's pixel of every coverage onto the background with SDL's own blit, as
// drawing a rendered line does, and keeps the results.
void GlyphCache::learn_blending(const SDL_PixelFormat& format) {
    blending_format_ = format.format;
    blending_.clear();
    glyphs_apart_ = false;
    const Surface sample(TTF_RenderUTF8_Blended(font_, kept_.c_str(), text_));
    if (!sample) return;
    const SDL_PixelFormat& rendered = *sample->format;
    const Surface ramp(SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, rendered.format));
    const Surface blended(SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, format.format));
    if (!ramp || !blended) return;
    const Uint32 colour = *static_cast<const Uint32*>(sample->pixels) & ~rendered.Amask;
    auto* coverages = static_cast<Uint32*>(ramp->pixels);
    for (Uint32 alpha = 0; alpha < 256; ++alpha) coverages[alpha] = colour | alpha << rendered.Ashift;
    const Uint32 background = SDL_MapRGB(blended->format, background_.r, background_.g, background_.b);
    if (SDL_FillRect(blended.get(), nullptr, background) != 0) return;
    if (SDL_BlitSurface(ramp.get(), nullptr, blended.get(), nullptr) != 0) return;
    const auto* pixels = static_cast<const Uint32*>(blended->pixels);
    blending_.assign(pixels, pixels + 256);
    glyphs_apart_ = glyphs_lie_apart();
    glyph_row_ = COPIED_ROW;
    for (char character : kept_) glyph_row_ = std::max(glyph_row_, glyph_of(character).image.width);
    for (char character : kept_) {
        const Coverage& image = glyph_of(character).image;
        auto& converted = glyph_pixels_[static_cast<unsigned char>(character)];
        converted.assign(static_cast<std::size_t>(image.height * glyph_row_), blending_[0]);
        for (int row = 0; row < image.height; ++row) {
            for (int column = 0; column < image.width; ++column)
                converted[row * glyph_row_ + column] = blending_[image.alpha[row * image.width + column]];
        }
    }
}

void GlyphCache::end_call() {
    std::erase_if(heads_, [this](const auto& entry) { return !stays(call_, entry.second.last_used, KEPT_CALLS); });
    ++call_;
}

}  // namespace vorivaver
