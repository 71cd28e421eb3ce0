#include "surface_pool.hpp"

#include <algorithm>

namespace vorivaver {
namespace {

// Enough for every line of a screen of the largest controllers to change at once.
constexpr std::size_t MOST_KEPT = 48;

}  // namespace

Surface SurfacePool::take(int width, int height, Uint32 format) {
    const auto fits = [&](const Surface& kept) {
        return kept->w == width && kept->h == height && kept->format->format == format;
    };
    // The newest first: the line that just went is the likeliest to match.
    const auto found = std::find_if(kept_.rbegin(), kept_.rend(), fits);
    if (found == kept_.rend()) return Surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
    Surface surface = std::move(*found);
    kept_.erase(std::next(found).base());
    return surface;
}

void SurfacePool::give(Surface surface) {
    if (!surface) return;
    if (kept_.size() == MOST_KEPT) kept_.erase(kept_.begin());
    kept_.push_back(std::move(surface));
}

}  // namespace vorivaver
