#pragma once
// The built-in default scene: default_scene.json, compiled into the library.

#include <string_view>

namespace simhost::detail {

/// The JSON text of the default fixture.
std::string_view default_scene_text();

}  // namespace simhost::detail
