#include "app/text_cache.hpp"

namespace vorivaver {

TextCache::TextCache(TTF_Font* font, unsigned kept_calls) : font_(font), kept_calls_(kept_calls) {}

SDL_Surface* TextCache::rendered(std::string_view text) {
    auto found = lines_.find(text);
    if (found == lines_.end()) {
        std::string key(text);
        constexpr SDL_Color WHITE{255, 255, 255, 255};
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, key.c_str(), WHITE);
        found = lines_.emplace(std::move(key), Line{std::unique_ptr<SDL_Surface, SurfaceDeleter>(surface), call_}).first;
    }
    found->second.last_used = call_;
    return found->second.surface.get();
}

void TextCache::end_call() {
    std::erase_if(lines_, [this](const auto& entry) { return call_ - entry.second.last_used >= kept_calls_; });
    ++call_;
}

}  // namespace vorivaver
