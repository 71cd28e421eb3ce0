#pragma once
// What each action sends when its binding turns on and off ("off" only for hold and toggle,
// a press's timed expression, and an item's press, which shows and hides it in turn):
//
//   action            on                                         off
//   expression        StartExpression on each target model        StopExpression there
//                     that lists it
//   stop_expressions  StopAllExpressions on each target model     -
//   motion            StartMotion on each target that lists it     StopMotion there
//                     (`all`: the models and "Quelfa" items)
//   stop_motion       StopMotion on each target                    -
//   item              AddItem in the current scene                 RemoveItem of its "ItemId"
//   color             SetModelColor on each target model          SetModelColor, both null
//   move              MoveModel, "Absolute" false, on each          the opposite move
//                     target model
//   reset_pose        ResetPose on each target model              -
//   model             ChangeModel of the current model            -
//   profile           nothing; the frame loop takes the profile   -
//
// The targets of `all` are what the motion discovery found; of `current`, the model the
// host names at the press (GetCurrentModelId). Pure: building the requests sends nothing.

#include "bindings/binding_requests.hpp"
#include "bindings/binding_settings.hpp"
#include "bindings/binding_targets.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorivaver {

/// What the host named at the press, where it was asked.
struct PressContext {
    std::optional<std::string> current_model;  ///< GetCurrentModelId's "ModelId"
    std::optional<std::string> current_scene;  ///< GetCurrentSceneId's "SceneId"
};

/// Whether turning `binding` on needs GetCurrentModelId first.
bool needs_current_model(const BindingSettings& binding);
/// Whether turning `binding` on needs GetCurrentSceneId first.
bool needs_current_scene(const BindingSettings& binding);

/// A request and what it reaches: once the host takes it, the binding holds that target
/// on (for AddItem, its "ItemId" takes the target's id).
struct PlannedRequest {
    BindingRequest request;
    Target target;
};

/// The requests that turn `binding` on.
std::vector<PlannedRequest> on_requests(const BindingSettings& binding, const Resolution& resolution,
                                        const PressContext& context);
/// The requests that turn off what `binding` holds on, `held`.
std::vector<PlannedRequest> off_requests(const BindingSettings& binding, const std::vector<Target>& held);

/// What an act did, for its log line: "expression Smile on 2 models", `reached` counting
/// the targets the host took.
std::string act_text(const BindingSettings& binding, bool on, std::size_t reached);

}  // namespace vorivaver
