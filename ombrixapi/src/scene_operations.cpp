// Scene, model, item, motion and model-parameter operations of OmbrixRequest.

#include "ombrixapi/ombrix_request.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using namespace detail;

namespace {

object placement_data(std::string_view id_key, std::string id, const Placement& placement) {
    object data;
    data.reserve(8);
    data.emplace(id_key, std::move(id));
    data.emplace("Absolute", placement.absolute);
    data.emplace("PositionX", number_or_null(placement.position_x));
    data.emplace("PositionY", number_or_null(placement.position_y));
    data.emplace("Scale", number_or_null(placement.scale));
    data.emplace("Rotation", number_or_null(placement.rotation));
    data.emplace("Delay", number_or_null(placement.delay));
    data.emplace("InterpolationType", text_or_null(placement.interpolation_type));
    return data;
}

}  // namespace

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_morvel_parameters(std::string model_id) {
    co_return co_await request_field("GetMorvelParameters", single_member("ModelId", std::move(model_id)), "MorvelParameters");
}

OmbrixRequest::awaitable<void> OmbrixRequest::set_morvel_parameter_values(
    std::string model_id, std::vector<MorvelParameterValue> parameter_values) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    data.emplace("MorvelParameterValues", record_array(parameter_values));
    co_await send_request("SetMorvelParameterValues", std::move(data));
}

OmbrixRequest::awaitable<value> OmbrixRequest::get_morvel_parameter_values(std::string model_id,
                                                                           std::vector<std::string> parameter_ids) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    if (!parameter_ids.empty()) data.emplace("MorvelParameterIds", text_array(parameter_ids));
    auto values = co_await request_field("GetMorvelParameterValues", std::move(data), "MorvelParameterValues");
    co_return values ? std::move(*values) : value(array{});
}

OmbrixRequest::awaitable<object> OmbrixRequest::reset_morvel_parameter_values(std::string model_id) {
    co_return co_await send_request("ResetMorvelParameterValues", single_member("ModelId", std::move(model_id)));
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_scenes() {
    co_return co_await request_field("GetScenes", {}, "Scenes");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_current_scene_id() {
    co_return co_await request_field("GetCurrentSceneId", {}, "SceneId");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_models() {
    co_return co_await request_field("GetModels", {}, "Models");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_current_model_id() {
    co_return co_await request_field("GetCurrentModelId", {}, "ModelId");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::add_model(std::string model_path,
                                                                                 std::optional<std::string> scene_id) {
    object data;
    data.emplace("ModelPath", std::move(model_path));
    data.emplace("SceneId", text_or_null(scene_id));
    co_return co_await request_field("AddModel", std::move(data), "ModelId");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::change_model(std::string model_id,
                                                                                    std::string model_path) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    data.emplace("ModelPath", std::move(model_path));
    co_return co_await request_field("ChangeModel", std::move(data), "ModelId");
}

OmbrixRequest::awaitable<object> OmbrixRequest::remove_model(std::string model_id) {
    co_return co_await send_request("RemoveModel", single_member("ModelId", std::move(model_id)));
}

OmbrixRequest::awaitable<object> OmbrixRequest::move_model(std::string model_id, Placement placement) {
    co_return co_await send_request("MoveModel", placement_data("ModelId", std::move(model_id), placement));
}

OmbrixRequest::awaitable<object> OmbrixRequest::reset_pose(std::string model_id) {
    co_return co_await send_request("ResetPose", single_member("ModelId", std::move(model_id)));
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::register_model(
    std::string model_path, std::optional<std::string> icon_path) {
    object data;
    data.emplace("ModelPath", std::move(model_path));
    data.emplace("IconPath", text_or_null(icon_path));
    co_return co_await request_field("RegisterModel", std::move(data), "ModelPath");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_registered_models() {
    co_return co_await request_field("GetRegisteredModels", {}, "RegisteredModels");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_registered_model_icons(
    std::vector<std::string> model_paths) {
    co_return co_await request_field("GetRegisteredModelIcons", single_member("ModelPaths", text_array(model_paths)),
                                     "RegisteredModelIcons");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_items() {
    co_return co_await request_field("GetItems", {}, "Items");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::add_item(std::string scene_id,
                                                                                std::string item_path) {
    object data;
    data.emplace("SceneId", std::move(scene_id));
    data.emplace("ItemPath", std::move(item_path));
    co_return co_await request_field("AddItem", std::move(data), "ItemId");
}

OmbrixRequest::awaitable<object> OmbrixRequest::remove_item(std::string item_id) {
    co_return co_await send_request("RemoveItem", single_member("ItemId", std::move(item_id)));
}

OmbrixRequest::awaitable<object> OmbrixRequest::move_item(std::string item_id, Placement placement) {
    co_return co_await send_request("MoveItem", placement_data("ItemId", std::move(item_id), placement));
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_registered_items() {
    co_return co_await request_field("GetRegisteredItems", {}, "RegisteredItems");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_motions(std::string model_id) {
    co_return co_await request_field("GetMotions", single_member("ModelId", std::move(model_id)), "Motions");
}

OmbrixRequest::awaitable<object> OmbrixRequest::start_motion(std::string model_id, std::string motion_path) {
    object data;
    data.emplace("ModelId", std::move(model_id));
    data.emplace("MotionPath", std::move(motion_path));
    co_return co_await send_request("StartMotion", std::move(data));
}

OmbrixRequest::awaitable<object> OmbrixRequest::stop_motion(std::string model_id) {
    co_return co_await send_request("StopMotion", single_member("ModelId", std::move(model_id)));
}

}  // namespace ombrixapi
