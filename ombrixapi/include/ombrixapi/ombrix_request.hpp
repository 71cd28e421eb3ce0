#pragma once
// OmbrixRequest: a client for the plugin API of Ombrix Stage.
//
// One client owns one WebSocket connection to the host's plugin port. The first request
// opens it (on the executor of the coroutine that makes the request); the client never
// reconnects. To start over after a failure, create a new client.
//
// Every operation sends one request, {"oSPlugin": "1.0.1", "Type": "Request", "Method": ...,
// "Data": {...}}, and waits for its reply. Replies carry no request id: the host answers in
// request order and the client pairs replies with requests by that order alone. Several
// requests may be outstanding at once; they leave in the order in which they were made. A
// request whose caller stops waiting (its operation is cancelled, or the deadline passes)
// keeps its place in the line and its reply is dropped when it comes, so a late reply never
// reaches a later request.
//
// Failures are exceptions, in four families that a caller can tell apart (errors.hpp):
//  - an `APIError` kind: the host answered with an "Error" reply (each operation below names
//    the kinds the host uses for it; an unknown "ErrorType" is `APIError` itself);
//  - a `TransportError` kind: the connection failed, or had ended (every operation);
//  - `TimeoutError`: the client's deadline passed first (only when one is set).
// An operation whose reply "Data" is not a JSON object raises `ReplyFormatError`. Operations
// catch nothing and set no time-out; bound one with `with_timeout` (timeout.hpp):
//     auto models = co_await ombrixapi::with_timeout(client, client.get_models(), 2s);
//
// When the connection ends, every request still waiting and every later request of this
// client fails with a `TransportError` that carries the reason.
//
// Typical start of a plugin:
//     ombrixapi::OmbrixRequest client;                       // ws://localhost:22022/
//     auto token = co_await client.register_plugin("MyPlugin", "Me", "1.0");
//     bool enabled = co_await client.establish_connection("MyPlugin", *token, "1.0");
//
// Once open, the client keeps reading its connection, so its event loop has work until the
// connection ends: call `close_connection()` (or destroy the client) before expecting
// `io_context::run()` to return.
//
// A client is used from one thread. It may be moved; destroying it (or moving another client
// into it) cuts its connection at once, and whatever still waits on it fails.

#include "ombrixapi/address_order.hpp"
#include "ombrixapi/records.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ombrixapi {

namespace detail {
class Channel;
}

/// The protocol version every request carries under "oSPlugin".
inline constexpr const char* PROTOCOL_VERSION = "1.0.1";

// Limits that hold a client to bounded memory whatever the host sends. Past any of them the
// connection fails: every waiting and later request gets a `WebSocketError` saying which.

/// The largest message the client reads: 16 MiB.
inline constexpr std::size_t MAX_MESSAGE_BYTES = std::size_t{16} << 20;
/// The most events that may wait in `event_queue()` unread: take them (`next_event`, or
/// from the queue) as they come.
inline constexpr std::size_t MAX_UNREAD_EVENTS = 10'000;
/// The most replies that may arrive for no request (a host that answers what was never
/// asked); each waits for the next request, which would take it as its own.
inline constexpr std::size_t MAX_STRAY_REPLIES = 1'000;

/// A client of the host's plugin API; see the top of this header.
class OmbrixRequest {
public:
    /// An asynchronous operation of the client, awaited with `co_await`.
    template <typename T>
    using awaitable = boost::asio::awaitable<T>;
    /// Any JSON value of a reply.
    using json_value = boost::json::value;
    /// A JSON object: a request's or reply's "Data".
    using json_object = boost::json::object;
    /// One field of a reply: empty when the reply lacks the field; a JSON null when the
    /// host sent null.
    using optional_field = std::optional<boost::json::value>;

    /// Opens nothing and sends nothing. `uri()` becomes "ws://{ip}:{port}/". Throws
    /// `std::invalid_argument` for a port outside 1 to 65535.
    /// With `debug`, every request and reply is logged ("Sending request: ...",
    /// "Received response: ..."), with the value of every "Token" key masked. The
    /// connection tries `ip`'s addresses in `address_order`.
    explicit OmbrixRequest(int port = 22022, const std::string& ip = "localhost", bool debug = false,
                           AddressOrder address_order = AddressOrder::as_resolved);
    /// Cuts the connection if one is open (no closing handshake: nothing can be awaited here).
    ~OmbrixRequest();
    OmbrixRequest(const OmbrixRequest&) = delete;
    OmbrixRequest& operator=(const OmbrixRequest&) = delete;
    /// Takes over `other`'s connection, queues and deadline; `other` is left unusable.
    OmbrixRequest(OmbrixRequest&& other) noexcept;
    /// Cuts this client's own connection first, then takes over `other`'s.
    OmbrixRequest& operator=(OmbrixRequest&& other) noexcept;

    /// The host's plugin port.
    int port() const { return port_; }
    /// "ws://{ip}:{port}/".
    const std::string& uri() const { return uri_; }
    /// Whether requests and replies are logged.
    bool debug() const { return debug_; }
    /// Whether the first request has opened the connection (it stays true after a close).
    bool has_websocket() const;
    /// Why the connection has ended, once it has: the `TransportError` that every waiting
    /// and later request gets. Empty while the connection is open, and before it opens (a
    /// failed opening leaves the client as new). Lets a plugin notice a lost host without
    /// sending anything.
    std::exception_ptr connection_failure() const;

    // ---- the request channel ----------------------------------------------------------

    /// Host events ({"Type": "Event", "Method": name, "Data": {...}}) in arrival order.
    /// The client only appends; take events from the front when it suits you, before
    /// `MAX_UNREAD_EVENTS` pile up.
    std::deque<json_object>& event_queue();

    /// The oldest host event, taken from `event_queue()`; waits for one when the queue is
    /// empty. Throws the connection's `TransportError` once the connection has ended and no
    /// event is left, and `TimeoutError` when the client's deadline passes first.
    /// Handling an event may itself await requests: the client keeps reading while they
    /// wait, so their replies arrive (nothing deadlocks) and events that come meanwhile
    /// wait in `event_queue()` for the next call (none is lost).
    awaitable<json_object> next_event();

    /// Sends {"oSPlugin": "1.0.1", "Type": "Request", "Method": method, "Data": values} and
    /// returns the reply's Data (an empty object when the reply has none or null). Throws
    /// the `APIError` kind of an "Error" reply, a `TransportError`, `TimeoutError`, or
    /// `ReplyFormatError` when the reply's Data is not an object.
    awaitable<json_object> send_request(std::string method, json_object values = {});

    /// Closes the connection with a normal closing handshake (code 1000) and waits until
    /// the host has answered. Does nothing when no connection was opened or it is closed.
    /// Later requests fail with `CleanCloseError` when the host completed the close.
    /// Throws a `TransportError` when the handshake itself fails.
    awaitable<void> close_connection();

    /// Sets the client's deadline `limit` from now, as Beast's `tcp_stream::expires_after`
    /// does: every request (and every `next_event` wait) still waiting when it passes fails
    /// with `TimeoutError`. A request already written keeps its place in the reply line and
    /// its late reply is dropped, so the client stays usable. A deadline is spent once it
    /// has passed. One deadline per client: `with_timeout` (timeout.hpp) sets and removes it
    /// around one operation.
    void expires_after(std::chrono::steady_clock::duration limit);
    /// Removes the deadline.
    void expires_never();

    // ---- registration and live parameters ---------------------------------------------
    // Besides the kinds named, each operation throws what `send_request` throws.

    /// RegisterPlugin {"Name", "Developer", "Version", "Icon"}: registers the plugin under
    /// `name` and returns the connection token (empty when the reply has none). `icon` names
    /// an image file sent as Base64; a missing or unreadable file is logged and sent as
    /// null, an empty path is sent as "", no path as null.
    awaitable<std::optional<std::string>> register_plugin(std::string name,
                                                          std::optional<std::string> developer = {},
                                                          std::optional<std::string> version = {},
                                                          std::optional<std::string> icon = {});
    /// EstablishConnection {"Name", "Token"[, "Version"]}: presents the token of a
    /// registration; returns whether the user has enabled the plugin (false when the reply
    /// lacks "Enabled"). "Version" is sent only when `version` is not empty.
    /// Throws `InvalidToken` when the host refuses the token: register again.
    awaitable<bool> establish_connection(std::string name, std::string token, std::optional<std::string> version = {});
    /// RegisterPluginPath {"PluginPath"}: records the absolute path of the plugin's
    /// executable so the host can start it. Throws `InvalidPluginPathError` when refused.
    awaitable<void> register_plugin_path(std::string plugin_path);
    /// DelayTest {"Delay"}: the host replies only after `delay` milliseconds (a development
    /// aid for time-outs).
    awaitable<void> delay_test(std::int64_t delay);
    /// GetConnectionStatus {}: whether this connection is established and the plugin enabled
    /// by the user; a missing or null field reads false.
    awaitable<ConnectionStatus> get_connection_status();
    /// InsertLiveParameters {"LiveParameters"}: creates host parameters; returns the reply's
    /// Data. Throws `InvalidInvalidData` when a definition breaks min < max and
    /// min <= base <= max (the client itself checks nothing).
    awaitable<json_object> insert_live_parameters(std::vector<LiveParameter> live_parameters);
    /// SetLiveParameterValues {"LiveParameterValues", "ModelId"}: sets live parameter
    /// values; without `model_id` ("ModelId" null) the host applies them to its models.
    /// Returns the reply's Data. Throws `InvalidModelId` for a model the host does not show.
    awaitable<json_object> set_live_parameter_values(std::vector<LiveParameterValue> live_parameter_values,
                                                     std::optional<std::string> model_id = {});
    /// GetLiveParameterValues {"ModelId", "LiveParameterIds"}: the reply's
    /// "LiveParameterValues" for a model (every parameter when no ids are given: null).
    /// Throws `InvalidModelId`.
    awaitable<optional_field> get_live_parameter_values(std::string model_id,
                                                        std::optional<std::vector<std::string>> live_parameter_ids = {});
    /// GetLiveParameters {}: the reply's "LiveParameters", the live parameters plugins have
    /// inserted.
    awaitable<optional_field> get_live_parameters();

    // ---- a model's own parameters -------------------------------------------------------
    // Each throws `InvalidModelId` for a model the host does not show.

    /// GetMorvelParameters {"ModelId"}: the reply's "MorvelParameters".
    awaitable<optional_field> get_morvel_parameters(std::string model_id);
    /// SetMorvelParameterValues {"ModelId", "MorvelParameterValues"}: sets values of the
    /// model's parameters; waits for the host's answer and returns nothing.
    awaitable<void> set_morvel_parameter_values(std::string model_id, std::vector<MorvelParameterValue> parameter_values);
    /// GetMorvelParameterValues {"ModelId"[, "MorvelParameterIds"]}: the reply's
    /// "MorvelParameterValues" of the listed parameters, or of all of them when
    /// `parameter_ids` is empty (the key is then left out); an empty list when the reply
    /// lacks the field.
    awaitable<json_value> get_morvel_parameter_values(std::string model_id, std::vector<std::string> parameter_ids = {});
    /// ResetMorvelParameterValues {"ModelId"}: restores the model's parameters; returns the
    /// reply's Data.
    awaitable<json_object> reset_morvel_parameter_values(std::string model_id);

    // ---- scenes -------------------------------------------------------------------------

    /// GetScenes {}: the reply's "Scenes", every scene with the models and items placed in it.
    awaitable<optional_field> get_scenes();
    /// GetCurrentSceneId {}: the reply's "SceneId", the scene that has the focus.
    awaitable<optional_field> get_current_scene_id();

    // ---- models -------------------------------------------------------------------------

    /// GetModels {}: the reply's "Models", the models shown now; each entry has a "ModelId"
    /// (`boost::json::value_to<std::vector<Model>>`, views.hpp).
    awaitable<optional_field> get_models();
    /// GetCurrentModelId {}: the reply's "ModelId", the model selected most recently.
    awaitable<optional_field> get_current_model_id();
    /// AddModel {"ModelPath", "SceneId"}: shows the model at `model_path` in scene
    /// `scene_id` (a new window when absent: null); returns the new "ModelId".
    /// Throws `InvalidModelPath` or `InvalidSceneId`.
    awaitable<optional_field> add_model(std::string model_path, std::optional<std::string> scene_id = {});
    /// ChangeModel {"ModelId", "ModelPath"}: replaces a shown model by the one at
    /// `model_path`; returns the new "ModelId". Throws `InvalidModelId` or `InvalidModelPath`.
    awaitable<optional_field> change_model(std::string model_id, std::string model_path);
    /// RemoveModel {"ModelId"}: removes a shown model; returns the reply's Data (empty on
    /// success). Throws `InvalidModelId`.
    awaitable<json_object> remove_model(std::string model_id);
    /// MoveModel {"ModelId", "Absolute", "PositionX", "PositionY", "Scale", "Rotation",
    /// "Delay", "InterpolationType"}: moves a shown model (fields left empty are null);
    /// returns the reply's Data (empty on success). Throws `InvalidModelId`.
    awaitable<json_object> move_model(std::string model_id, Placement placement = {});
    /// ResetPose {"ModelId"}: puts the model back into its rest pose; returns the reply's
    /// Data. Throws `InvalidModelId`.
    awaitable<json_object> reset_pose(std::string model_id);
    /// RegisterModel {"ModelPath", "IconPath"}: registers the model at `model_path` (the icon
    /// is sent as its path, null when absent); returns the registered "ModelPath".
    /// Throws `InvalidModelPath`.
    awaitable<optional_field> register_model(std::string model_path, std::optional<std::string> icon_path = {});
    /// GetRegisteredModels {}: the reply's "RegisteredModels".
    awaitable<optional_field> get_registered_models();
    /// GetRegisteredModelIcons {"ModelPaths"}: the reply's "RegisteredModelIcons", for each
    /// path the model's icon as Base64 text. Throws `InvalidModelPath`.
    awaitable<optional_field> get_registered_model_icons(std::vector<std::string> model_paths);

    // ---- items --------------------------------------------------------------------------

    /// GetItems {}: the reply's "Items", the items shown now; each entry has "ItemId" and
    /// "ItemType" (`Item`, views.hpp). An item of type "Quelfa" is itself a model: its
    /// "ItemId" works where the motion operations ask for a model id.
    awaitable<optional_field> get_items();
    /// AddItem {"SceneId", "ItemPath"}: places the item at `item_path` in a scene; returns
    /// its "ItemId". Throws `InvalidSceneId` or `InvalidItemPath`.
    awaitable<optional_field> add_item(std::string scene_id, std::string item_path);
    /// RemoveItem {"ItemId"}: removes a shown item; returns the reply's Data (empty on
    /// success). Throws `InvalidItemId`.
    awaitable<json_object> remove_item(std::string item_id);
    /// MoveItem {"ItemId", "Absolute", "PositionX", "PositionY", "Scale", "Rotation",
    /// "Delay", "InterpolationType"}: moves a shown item; returns the reply's Data (empty on
    /// success). Throws `InvalidItemId`.
    awaitable<json_object> move_item(std::string item_id, Placement placement = {});
    /// GetRegisteredItems {}: the reply's "RegisteredItems".
    awaitable<optional_field> get_registered_items();

    // ---- motions ------------------------------------------------------------------------

    /// GetMotions {"ModelId"}: the reply's "Motions" of a model (or "Quelfa" item); each
    /// entry has "Name" and "MotionPath" (`Motion`, views.hpp). Throws `InvalidModelId`.
    awaitable<optional_field> get_motions(std::string model_id);
    /// StartMotion {"ModelId", "MotionPath"}: plays the motion at `motion_path` (as listed by
    /// `get_motions`) on the model; returns the reply's Data. Throws `InvalidModelId` or
    /// `InvalidMotionPath`.
    awaitable<json_object> start_motion(std::string model_id, std::string motion_path);
    /// StopMotion {"ModelId"}: stops the model's motion; returns the reply's Data.
    /// Throws `InvalidModelId`.
    awaitable<json_object> stop_motion(std::string model_id);

    // ---- colours ------------------------------------------------------------------------
    // Colours are JSON objects passed through unchanged; one left out is sent as null, the
    // host's choice. Each returns the reply's Data (empty on success) and throws
    // `InvalidModelId` for a model the host does not show.

    /// SetDrawablesColor {"ModelId", "DrawableIds", "MultiplyColor", "ScreenColor"}:
    /// colours chosen drawables.
    awaitable<json_object> set_drawables_color(std::string model_id, std::vector<std::string> drawable_ids,
                                               json_value multiply_color = nullptr, json_value screen_color = nullptr);
    /// SetPartsColor {"ModelId", "PartIds", "MultiplyColor", "ScreenColor"}: colours chosen
    /// parts.
    awaitable<json_object> set_parts_color(std::string model_id, std::vector<std::string> part_ids,
                                           json_value multiply_color = nullptr, json_value screen_color = nullptr);
    /// SetModelColor {"ModelId", "MultiplyColor", "ScreenColor"}: colours the whole model.
    awaitable<json_object> set_model_color(std::string model_id, json_value multiply_color = nullptr,
                                           json_value screen_color = nullptr);

    // ---- structure ----------------------------------------------------------------------
    // Each throws `InvalidModelId` for a model the host does not show.

    /// GetDrawables {"ModelId"}: the ids of the model's drawables, in the host's order.
    /// Throws `ReplyFormatError` when the reply has no "Drawables" list or an entry has no
    /// text "Id" (no partial list is returned).
    awaitable<std::vector<std::string>> get_drawables(std::string model_id);
    /// GetParts {"ModelId"}: the reply's "Parts", the model's parts.
    awaitable<optional_field> get_parts(std::string model_id);
    /// GetPartsTree {"ModelId"}: the reply's "Children", the top level of the tree that
    /// holds the model's parts and drawables. Trees nested up to 2048 levels are read; a
    /// deeper message ends the connection with a `WebSocketError`.
    awaitable<optional_field> get_parts_tree(std::string model_id);

    // ---- expressions --------------------------------------------------------------------
    // Each returns the reply's Data (empty on success) unless said otherwise, and throws
    // `InvalidModelId` for a model the host does not show.

    /// StartExpression {"ModelId", "ExpressionPath"}: starts the expression on the model.
    /// Throws `InvalidExpressionPath`.
    awaitable<json_object> start_expression(std::string model_id, std::string expression_path);
    /// StopExpression {"ModelId", "ExpressionPath"}: stops the expression on the model.
    /// Throws `InvalidExpressionPath`.
    awaitable<json_object> stop_expression(std::string model_id, std::string expression_path);
    /// StopAllExpressions {"ModelId"}: stops every expression of the model.
    awaitable<json_object> stop_all_expressions(std::string model_id);
    /// GetExpressions {"ModelId"}: the reply's "Expressions", the model's expressions.
    awaitable<optional_field> get_expressions(std::string model_id);

private:
    awaitable<optional_field> request_field(std::string method, json_object values, std::string_view field);
    // Sends `text`, a whole request already written; `request` builds the same request as
    // an object, only for a debug line or an error reply.
    awaitable<json_object> send_request_text(std::string text, const std::function<json_object()>& request);

    int port_;
    std::string uri_;
    bool debug_;
    std::shared_ptr<detail::Channel> channel_;
};

}  // namespace ombrixapi
