// Scene operations of OmbrixRequest.

#include "ombrixapi/ombrix_request.hpp"
#include "exchange.hpp"

namespace ombrixapi {

using namespace detail;

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_scenes() {
    return reply_field(channel_, debug_, build_request("GetScenes", {}), "Scenes");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_current_scene_id() {
    return reply_field(channel_, debug_, build_request("GetCurrentSceneId", {}), "SceneId");
}

}  // namespace ombrixapi
