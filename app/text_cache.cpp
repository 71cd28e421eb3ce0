#include "text_cache.hpp"

namespace vorivaver {

TextCache::TextCache(TTF_Font* font, Colours colours, unsigned kept_calls, LineRendering rendering)
    : font_(font), colours_(colours), kept_calls_(kept_calls) {
    if (rendering == LineRendering::glyph_pieces) glyphs_.emplace(font, colours.text, colours.background);
}

SDL_Surface* TextCache::line(std::string_view text, const SDL_PixelFormat& format) {
    auto found = lines_.find(text);
    if (found == lines_.end()) {
        std::string key(text);
        Line line{glyphs_ ? glyphs_->compose(text, format, surfaces_) : nullptr, true, call_};
        if (!line.surface) {
            line.surface.reset(TTF_RenderUTF8_Blended(font_, key.c_str(), colours_.text));
            line.composed = false;
        }
        found = lines_.emplace(std::move(key), std::move(line)).first;
    } else if (!found->second.composed && found->second.last_used != call_) {
        // Composing pays only for a line that lasts: a reading that changes at every call
        // is never composed.
        compose(found->second, format);
    }
    found->second.last_used = call_;
    return found->second.surface.get();
}

void TextCache::compose(Line& line, const SDL_PixelFormat& format) {
    line.composed = true;  // once, even when it fails: the rendered line still draws
    if (!line.surface) return;
    const SDL_Surface& rendered = *line.surface;
    Surface composed = surfaces_.take(rendered.w, rendered.h, format.format);
    if (!composed) return;
    const SDL_Color& background = colours_.background;
    SDL_FillRect(composed.get(), nullptr, SDL_MapRGB(composed->format, background.r, background.g, background.b));
    if (SDL_BlitSurface(line.surface.get(), nullptr, composed.get(), nullptr) != 0) {
        surfaces_.give(std::move(composed));
        return;
    }
    line.surface = std::move(composed);
}

void TextCache::end_call() {
    for (auto entry = lines_.begin(); entry != lines_.end();) {
        Line& line = entry->second;
        if (call_ - line.last_used < kept_calls_) {
            ++entry;
            continue;
        }
        if (line.composed) surfaces_.give(std::move(line.surface));
        entry = lines_.erase(entry);
    }
    if (glyphs_) glyphs_->end_call();
    ++call_;
}

}  // namespace vorivaver
