/*
 * Turns a request held as a value into its wire name and into the one client call that sends it.
 * Both functions switch over the same enumerators without a default, so a new Method needs a case
 * in each. The sender is a coroutine that ends with the one field of the reply a caller can use,
 * or with null. It catches nothing: what a client call throws passes on to whoever awaits it.
 */
#include "bindings/binding_requests.hpp"

namespace vorivaver {
namespace {

using Method = BindingRequest::Method;

// Copies the value out, so the result does not depend on how long the reply lives. A caller has to
// test the kind (is_string, say) before reading it, as a missing field comes back as null.
boost::json::value field_or_null(const ombrixapi::OmbrixRequest::optional_field& field) {
    return field ? *field : boost::json::value(nullptr);
}

}  // namespace

// The view points at a string literal, so it stays valid however long it is kept.
std::string_view wire_method(Method method) {
    switch (method) {
    case Method::get_expressions: return "GetExpressions";
    case Method::get_registered_items: return "GetRegisteredItems";
    case Method::get_registered_models: return "GetRegisteredModels";
    case Method::get_current_model_id: return "GetCurrentModelId";
    case Method::get_current_scene_id: return "GetCurrentSceneId";
    case Method::start_expression: return "StartExpression";
    case Method::stop_expression: return "StopExpression";
    case Method::stop_all_expressions: return "StopAllExpressions";
    case Method::start_motion: return "StartMotion";
    case Method::stop_motion: return "StopMotion";
    case Method::add_item: return "AddItem";
    case Method::remove_item: return "RemoveItem";
    case Method::set_model_color: return "SetModelColor";
    case Method::move_model: return "MoveModel";
    case Method::reset_pose: return "ResetPose";
    case Method::change_model: return "ChangeModel";
    }
    // Reached only by a value that is none of the enumerators; the name is then empty.
    return {};
}

// Every argument is a named copy: see docs/compiler-notes.md.
boost::asio::awaitable<boost::json::value> send_binding_request(ombrixapi::OmbrixRequest& client,
                                                                BindingRequest request) {
    const std::string id = request.id;
    const std::string path = request.path;
    switch (request.method) {
    case Method::get_expressions: {
        const auto listed = co_await client.get_expressions(id);
        co_return field_or_null(listed);
    }
    case Method::get_registered_items: {
        const auto listed = co_await client.get_registered_items();
        co_return field_or_null(listed);
    }
    case Method::get_registered_models: {
        const auto listed = co_await client.get_registered_models();
        co_return field_or_null(listed);
    }
    case Method::get_current_model_id: {
        const auto current = co_await client.get_current_model_id();
        co_return field_or_null(current);
    }
    case Method::get_current_scene_id: {
        const auto current = co_await client.get_current_scene_id();
        co_return field_or_null(current);
    }
    // The cases that break have no field to hand back and share the null at the end.
    case Method::start_expression:
        co_await client.start_expression(id, path);
        break;
    case Method::stop_expression:
        co_await client.stop_expression(id, path);
        break;
    case Method::stop_all_expressions:
        co_await client.stop_all_expressions(id);
        break;
    case Method::start_motion:
        co_await client.start_motion(id, path);
        break;
    case Method::stop_motion:
        co_await client.stop_motion(id);
        break;
    // The new item's id goes back because a later remove_item needs it.
    case Method::add_item: {
        const auto added = co_await client.add_item(id, path);
        co_return field_or_null(added);
    }
    case Method::remove_item:
        co_await client.remove_item(id);
        break;
    case Method::set_model_color: {
        const boost::json::value multiply = request.multiply;
        const boost::json::value screen = request.screen;
        co_await client.set_model_color(id, multiply, screen);
        break;
    }
    case Method::move_model: {
        const ombrixapi::Placement placement = request.placement;
        co_await client.move_model(id, placement);
        break;
    }
    case Method::reset_pose:
        co_await client.reset_pose(id);
        break;
    case Method::change_model: {
        const auto changed = co_await client.change_model(id, path);
        co_return field_or_null(changed);
    }
    }
    // Looks the same as a reading whose field was missing, so only the request's method tells the
    // two apart.
    co_return nullptr;
}

}  // namespace vorivaver
