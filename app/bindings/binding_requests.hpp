#pragma once
// The requests that bindings send, and those that find what their names stand for, as
// values: built where a binding acts, sent by a batch (refusable_batch.hpp).

#include "ombrixapi/ombrix_request.hpp"
#include "ombrixapi/records.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include <string>
#include <string_view>

namespace vorivaver {

struct BindingRequest {
    enum class Method {
        get_expressions,        // "ModelId" ← id
        get_registered_items,
        get_registered_models,
        get_current_model_id,
        get_current_scene_id,
        start_expression,       // id, path
        stop_expression,        // id, path
        stop_all_expressions,   // id
        start_motion,           // id, path
        stop_motion,            // id
        add_item,               // "SceneId" ← id, "ItemPath" ← path
        remove_item,            // "ItemId" ← id
        set_model_color,        // id, multiply, screen
        move_model,             // id, placement
        reset_pose,             // id
        change_model,           // id, "ModelPath" ← path
    };

    Method method;
    std::string id;
    std::string path;
    boost::json::value multiply;
    boost::json::value screen;
    ombrixapi::Placement placement;
};

/// The wire name: "StartExpression".
std::string_view wire_method(BindingRequest::Method method);

/// Sends `request` on `client` and waits for its reply: the field a reading returns
/// ("Expressions", "RegisteredItems", "RegisteredModels", "ModelId", "SceneId"; for AddItem
/// its "ItemId", for ChangeModel its "ModelId"), null where the reply lacks it and for
/// every other request.
boost::asio::awaitable<boost::json::value> send_binding_request(ombrixapi::OmbrixRequest& client,
                                                                BindingRequest request);

}  // namespace vorivaver
