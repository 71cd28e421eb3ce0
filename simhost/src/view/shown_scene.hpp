#pragma once
// The scene as the live view shows it: each model with its place, scale, rotation,
// colours, active expressions and playing motion, which model is selected, and each item
// with its place. Bounded whatever plugins add: the first `KEPT_MODELS` models and
// `KEPT_ITEMS` items, with how many more there are, and every text a plugin chose
// shortened.

#include "scene.hpp"

#include <boost/json/object.hpp>

#include <cstddef>

namespace simhost::detail {

inline constexpr std::size_t KEPT_MODELS = 64;
inline constexpr std::size_t KEPT_ITEMS = 256;

/// {"currentModelId", "models": [...], "items": [...], "modelsLeftOut", "itemsLeftOut"}
boost::json::object shown_scene(const Scene& scene);

}  // namespace simhost::detail
