// Model operations of OmbrixRequest: the models shown, placed and registered in the host.

#include "ombrixapi/ombrix_request.hpp"
#include "exchange.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::object;
using namespace detail;

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_models() {
    return reply_field(channel_, debug_, build_request("GetModels", {}), "Models");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_current_model_id() {
    return reply_field(channel_, debug_, build_request("GetCurrentModelId", {}), "ModelId");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::add_model(std::string model_path,
                                                                                 std::optional<std::string> scene_id) {
    object data;
    data.emplace("ModelPath", std::move(model_path));
    data.emplace("SceneId", text_or_null(scene_id));
    return reply_field(channel_, debug_, build_request("AddModel", std::move(data)), "ModelId");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::change_model(std::string model_id,
                                                                                    std::string model_path) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    data.emplace("ModelPath", std::move(model_path));
    return reply_field(channel_, debug_, build_request("ChangeModel", std::move(data)), "ModelId");
}

OmbrixRequest::awaitable<object> OmbrixRequest::remove_model(std::string model_id) {
    return whole_data(channel_, debug_, build_request("RemoveModel", single_member("ModelId", std::move(model_id))));
}

OmbrixRequest::awaitable<object> OmbrixRequest::move_model(std::string model_id, Placement placement) {
    return whole_data(channel_, debug_, build_request("MoveModel", placement_data("ModelId", std::move(model_id), placement)));
}

OmbrixRequest::awaitable<object> OmbrixRequest::reset_pose(std::string model_id) {
    return whole_data(channel_, debug_, build_request("ResetPose", single_member("ModelId", std::move(model_id))));
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::register_model(
    std::string model_path, std::optional<std::string> icon_path) {
    object data;
    data.emplace("ModelPath", std::move(model_path));
    data.emplace("IconPath", text_or_null(icon_path));
    return reply_field(channel_, debug_, build_request("RegisterModel", std::move(data)), "ModelPath");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_registered_models() {
    return reply_field(channel_, debug_, build_request("GetRegisteredModels", {}), "RegisteredModels");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_registered_model_icons(
    std::vector<std::string> model_paths) {
    return reply_field(channel_, debug_,
                       build_request("GetRegisteredModelIcons", single_member("ModelPaths", text_array(model_paths))),
                       "RegisteredModelIcons");
}

}  // namespace ombrixapi
