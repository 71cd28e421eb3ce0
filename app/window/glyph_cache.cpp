#include "window/glyph_cache.hpp"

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

    // Only the rows with ink are kept: the others would add nothing at every line.
    Coverage& image = glyph.image;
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
    glyph.origin_y -= first;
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
    const Coverage line_start{0, height_, {}};
    std::vector<std::string> failing;
    for (char first : candidates) {
        for (char second : candidates) {
            std::string pairs;
            for (int i = 0; i < PAIR_REPEATS; ++i) pairs += {first, second};
            if (render(pairs) != lay_out(line_start, pairs)) failing.push_back({first, second});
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

// A head is used when its image spans exactly the line's height, as every kept glyph's does,
// and a tail of all kept characters lays out after it as it renders: that pins where the pen
// leaves the head. Kerning between the head's last character and the tail's first is between
// kept characters, so none.
std::optional<GlyphCache::Coverage> GlyphCache::build_head(const std::string& head) const {
    std::optional<Coverage> image = render(head);
    if (!image || image->height != height_) return std::nullopt;
    if (render(head + kept_) != lay_out(*image, kept_)) return std::nullopt;
    return image;
}

// SDL2_ttf sizes a line by the pen's start and end and every glyph's box, and puts its pen
// origin where that box needs it. The head's image spans its own part, the pen ending at its
// right edge.
GlyphCache::Coverage GlyphCache::lay_out(const Coverage& head, std::string_view tail) const {
    Coverage line;
    lay_out(head, tail, line);
    return line;
}

void GlyphCache::lay_out(const Coverage& head, std::string_view tail, Coverage& line) const {
    int min_x = 0;
    int max_x = head.width;
    int min_y = 0;
    int max_y = head.height;
    int pen = head.width;
    for (char character : tail) {
        const Glyph& glyph = glyph_of(character);
        min_x = std::min(min_x, pen + glyph.left);
        max_x = std::max(max_x, pen + glyph.right);
        min_y = std::min(min_y, glyph.top);
        max_y = std::max(max_y, glyph.bottom);
        pen += glyph.advance;
    }
    max_x = std::max(max_x, pen);

    line.width = max_x - min_x;
    line.height = max_y - min_y;
    line.alpha.assign(static_cast<std::size_t>(line.width * line.height), 0);
    const auto add = [&line](const Coverage& piece, int x, int y) {
        const int first_column = std::max(0, -x);
        const int columns = std::min(piece.width, line.width - x) - first_column;
        const int end_row = std::min(piece.height, line.height - y);
        for (int row = std::max(0, -y); row < end_row; ++row) {
            const Uint8* in = piece.alpha.data() + row * piece.width + first_column;
            Uint8* out = line.alpha.data() + (row + y) * line.width + x + first_column;
            for (int column = 0; column < columns; ++column) out[column] |= in[column];
        }
    };
    add(head, -min_x, -min_y);
    pen = head.width;
    for (char character : tail) {
        const Glyph& glyph = glyph_of(character);
        add(glyph.image, pen - glyph.origin_x - min_x, -glyph.origin_y - min_y);
        pen += glyph.advance;
    }
}

bool GlyphCache::compose(std::string_view text, const SDL_PixelFormat& format, Coverage& line) {
    if (format.BytesPerPixel != 4 || text.size() - tail_start(text, IS_CANDIDATE) < 2) return false;
    if (!characters_checked_) keep_kerning_free_characters();
    // The head runs up to and including the first character of the tail, so that it ends in a
    // kept character.
    const std::size_t tail = tail_start(text, is_kept_) + 1;
    if (tail >= text.size()) return false;
    const std::string_view head_text = text.substr(0, tail);

    auto found = heads_.find(head_text);
    if (found == heads_.end()) {
        heads_.emplace(std::string(head_text), Head{false, std::nullopt, call_});
        return false;
    }
    Head& head = found->second;
    if (!head.checked && head.last_used != call_) {
        head.image = build_head(found->first);
        head.checked = true;
    }
    head.last_used = call_;
    if (!head.image || !can_blend_in(format)) return false;
    lay_out(*head.image, text.substr(tail), line);
    return true;
}

// Every pixel of the line's area is written, so nothing under it needs clearing first. Most
// of a line is background, which is written eight pixels at a time.
bool GlyphCache::paint(const Coverage& line, SDL_Surface& target, int x, int y) {
    if (!can_blend_in(*target.format)) return false;
    const SDL_Rect& clip = target.clip_rect;
    const int first_column = std::max(x, clip.x) - x;
    const int end_column = std::min(x + line.width, clip.x + clip.w) - x;
    const int first_row = std::max(y, clip.y) - y;
    const int end_row = std::min(y + line.height, clip.y + clip.h) - y;
    if (first_column >= end_column || first_row >= end_row) return true;
    if (SDL_MUSTLOCK(&target) && SDL_LockSurface(&target) != 0) return false;
    const Uint32* pixel_of = blending_.data();
    const Uint32 background = pixel_of[0];
    const int columns = end_column - first_column;
    for (int row = first_row; row < end_row; ++row) {
        const Uint8* alpha = line.alpha.data() + row * line.width + first_column;
        Uint8* target_row = static_cast<Uint8*>(target.pixels) + (y + row) * target.pitch;
        Uint32* out = reinterpret_cast<Uint32*>(target_row) + x + first_column;
        int column = 0;
        for (; column + 8 <= columns; column += 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, alpha + column, sizeof eight);
            if (eight == 0) {
                std::fill_n(out + column, 8, background);
            } else {
                for (int k = column; k < column + 8; ++k) out[k] = pixel_of[alpha[k]];
            }
        }
        for (; column < columns; ++column) out[column] = pixel_of[alpha[column]];
    }
    if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
    return true;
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
}

void GlyphCache::end_call() {
    std::erase_if(heads_, [this](const auto& entry) { return !stays(call_, entry.second.last_used, KEPT_CALLS); });
    ++call_;
}

}  // namespace vorivaver
