// Scene operations of OmbrixRequest.

#include "ombrixapi/ombrix_request.hpp"
#include "request_data.hpp"

namespace ombrixapi {


using namespace detail;

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_scenes() {
    co_return co_await request_field("GetScenes", {}, "Scenes");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_current_scene_id() {
    co_return co_await request_field("GetCurrentSceneId", {}, "SceneId");
}

}  // namespace ombrixapi
