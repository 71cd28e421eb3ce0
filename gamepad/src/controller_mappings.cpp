#include "gamepad/controller_mappings.hpp"

#include "ombrixapi/log.hpp"

#include <SDL.h>

#include <climits>
#include <cstddef>
#include <utility>

namespace vorivaver {
namespace {

struct ExtraMappings {
    MappingsSource source;
    bool added = false;
};

ExtraMappings& extra_mappings() {
    static ExtraMappings mappings;
    return mappings;
}

}  // namespace

void set_mappings_source(MappingsSource source) { extra_mappings() = {std::move(source), false}; }

void add_extra_mappings() {
    ExtraMappings& mappings = extra_mappings();
    if (mappings.added || !mappings.source) return;
    mappings.added = true;
    const std::optional<std::string> text = mappings.source();
    if (!text || text->empty()) return;
    if (text->size() > static_cast<std::size_t>(INT_MAX)) {
        ombrixapi::log_line("Controller mappings: a text of " + std::to_string(text->size()) + " bytes is too long for SDL");
        return;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
    if (!stream) {
        ombrixapi::log_line(std::string("Controller mappings: SDL_RWFromConstMem failed: ") + SDL_GetError());
        return;
    }
    // SDL frees the stream, whatever the outcome.
    if (SDL_GameControllerAddMappingsFromRW(stream, 1) < 0)
        ombrixapi::log_line(std::string("Controller mappings: SDL_GameControllerAddMappingsFromRW failed: ") +
                            SDL_GetError());
}

}  // namespace vorivaver
