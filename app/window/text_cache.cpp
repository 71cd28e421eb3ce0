#include "window/text_cache.hpp"

namespace vorivaver {

TextCache::TextCache(TTF_Font* font, Colours colours, unsigned kept_calls, LineRendering rendering)
    : font_(font), colours_(colours), kept_calls_(kept_calls) {
    if (rendering == LineRendering::glyph_pieces) glyphs_.emplace(font, colours.text, colours.background);
}

const TextCache::Line* TextCache::line(std::string_view text, const SDL_PixelFormat& format) {
    auto found = lines_.find(text);
    if (found == lines_.end()) {
        std::string key(text);
        Line line;
        const bool composed = glyphs_ && glyphs_->compose(text, format, line.composed_);
        if (!composed) line.surface_.reset(TTF_RenderUTF8_Blended(font_, key.c_str(), colours_.text));
        found = lines_.emplace(std::move(key), std::move(line)).first;
        found->second.text_ = found->first;  // the map's nodes stay where they are
    }
    Line& line = found->second;
    line.last_used_ = call_;
    return line.surface_ || line.paints_whole_area() ? &line : nullptr;
}

bool TextCache::draw(const Line& line, SDL_Surface& target, int x, int y) {
    if (line.paints_whole_area()) return glyphs_->paint(line.composed_, line.text_, target, x, y);
    SDL_Rect where{x, y, line.surface_->w, line.surface_->h};
    return SDL_BlitSurface(line.surface_.get(), nullptr, &target, &where) == 0;
}

bool TextCache::repaint(const GlyphCache::ComposedLine& before, std::string_view before_text, const Line& after,
                        SDL_Surface& target, int x, int y, std::vector<SDL_Rect>& painted) {
    return glyphs_->repaint(before, before_text, after.composed_, after.text_, target, x, y, painted);
}

void TextCache::end_call() {
    std::erase_if(lines_, [this](const auto& entry) { return !stays(call_, entry.second.last_used_, kept_calls_); });
    if (glyphs_) glyphs_->end_call();
    ++call_;
}

}  // namespace vorivaver
