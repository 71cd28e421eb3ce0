#include "window/text_cache.hpp"

namespace vorivaver {
namespace {

// Enough for every line of a screen of the largest controllers to change at once.
constexpr std::size_t MOST_SPARE_BUFFERS = 48;

}  // namespace

TextCache::TextCache(TTF_Font* font, Colours colours, unsigned kept_calls, LineRendering rendering)
    : font_(font), colours_(colours), kept_calls_(kept_calls) {
    if (rendering == LineRendering::glyph_pieces) glyphs_.emplace(font, colours.text, colours.background);
}

const TextCache::Line* TextCache::line(std::string_view text, const SDL_PixelFormat& format) {
    auto found = lines_.find(text);
    if (found == lines_.end()) {
        std::string key(text);
        Line line;
        if (!spare_buffers_.empty()) {
            line.glyphs_.alpha = std::move(spare_buffers_.back());
            spare_buffers_.pop_back();
        }
        line.from_glyphs_ = glyphs_ && glyphs_->compose(text, format, line.glyphs_);
        if (!line.from_glyphs_) line.surface_.reset(TTF_RenderUTF8_Blended(font_, key.c_str(), colours_.text));
        found = lines_.emplace(std::move(key), std::move(line)).first;
    }
    Line& line = found->second;
    line.last_used_ = call_;
    return line.surface_ || line.from_glyphs_ ? &line : nullptr;
}

bool TextCache::draw(const Line& line, SDL_Surface& target, int x, int y) {
    if (line.from_glyphs_) return glyphs_->paint(line.glyphs_, target, x, y);
    SDL_Rect where{x, y, line.surface_->w, line.surface_->h};
    return SDL_BlitSurface(line.surface_.get(), nullptr, &target, &where) == 0;
}

void TextCache::end_call() {
    for (auto entry = lines_.begin(); entry != lines_.end();) {
        Line& line = entry->second;
        if (stays(call_, line.last_used_, kept_calls_)) {
            ++entry;
            continue;
        }
        if (line.from_glyphs_ && spare_buffers_.size() < MOST_SPARE_BUFFERS)
            spare_buffers_.push_back(std::move(line.glyphs_.alpha));
        entry = lines_.erase(entry);
    }
    if (glyphs_) glyphs_->end_call();
    ++call_;
}

}  // namespace vorivaver
