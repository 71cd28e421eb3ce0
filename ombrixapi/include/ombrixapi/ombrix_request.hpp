#pragma once
// OmbrixRequest: a client for the plugin API of Ombrix Stage.
//
// One client owns one WebSocket connection to the host's plugin port. The first request
// opens it (on the executor of the coroutine that makes the request); the client never
// reconnects. To start over after a failure, create a new client.
//
// Every operation sends one request and waits for its reply. Replies carry no request id:
// the host answers in request order and the client pairs replies with requests by that
// order alone. Several requests may be outstanding at once; they leave in the order in
// which they were made. A request whose caller stops waiting (cancellation, a time-out
// built with awaitable operators) keeps its place in the line and its reply is discarded
// when it comes, so a late reply never reaches a later request.
//
// Failures are exceptions: an "Error" reply raises the matching `APIError` kind, a failure
// of the connection a `TransportError` kind (see errors.hpp). Operations catch nothing and
// set no time-out; bound them yourself where you cannot wait:
//     using namespace boost::asio::experimental::awaitable_operators;
//     auto result = co_await (client.get_models() || timer.async_wait(use_awaitable));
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
// A client must outlive every operation in progress on it and is used from one thread.

#include "ombrixapi/records.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <deque>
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

class OmbrixRequest {
public:
    template <typename T>
    using awaitable = boost::asio::awaitable<T>;
    using json_value = boost::json::value;
    using json_object = boost::json::object;
    /// One field of a reply: empty when the reply lacks the field; a JSON null when the
    /// host sent null.
    using optional_field = std::optional<boost::json::value>;

    /// Opens nothing and sends nothing. `uri()` becomes "ws://{ip}:{port}/".
    /// With `debug`, every request and reply is logged ("Sending request: ...",
    /// "Received response: ..."), with the value of every "Token" key masked.
    explicit OmbrixRequest(int port = 22022, const std::string& ip = "localhost", bool debug = false);
    /// Cuts the connection if one is open (no closing handshake: nothing can be awaited here).
    ~OmbrixRequest();
    OmbrixRequest(const OmbrixRequest&) = delete;
    OmbrixRequest& operator=(const OmbrixRequest&) = delete;

    int port() const { return port_; }
    const std::string& uri() const { return uri_; }
    bool debug() const { return debug_; }
    /// Whether the first request has opened the connection (it stays true after a close).
    bool has_websocket() const;

    /// Host events ({"Type": "Event", "Method": name, "Data": {...}}) in arrival order.
    /// The client only appends; take events from the front when it suits you.
    std::deque<json_object>& event_queue();

    // ---- the request channel ----------------------------------------------------------

    /// Sends {"oSPlugin": "1.0.1", "Type": "Request", "Method": method, "Data": values} and
    /// returns the reply's Data (an empty object when the reply has none). Throws the
    /// `APIError` kind of an "Error" reply, or a `TransportError`.
    awaitable<json_object> send_request(std::string method, json_object values = {});

    /// Closes the connection with a normal closing handshake (code 1000) and waits until
    /// the host has answered. Does nothing when no connection was opened or it is closed.
    /// Later requests fail with `CleanCloseError` when the host completed the close.
    awaitable<void> close_connection();

    // ---- registration and live parameters ---------------------------------------------

    /// Registers the plugin under `name`; returns the connection token (empty when the
    /// reply has none). `icon` names an image file sent as Base64; a missing or unreadable
    /// file is logged and sent as null, an empty path is sent as "".
    awaitable<std::optional<std::string>> register_plugin(std::string name,
                                                          std::optional<std::string> developer = {},
                                                          std::optional<std::string> version = {},
                                                          std::optional<std::string> icon = {});
    /// Presents the token of a registration; returns whether the user has enabled the
    /// plugin. "Version" is sent only when `version` is not empty. A refused token raises
    /// `InvalidToken`.
    awaitable<bool> establish_connection(std::string name, std::string token, std::optional<std::string> version = {});
    /// Records the absolute path of the plugin's executable so the host can start it.
    awaitable<void> register_plugin_path(std::string plugin_path);
    /// Asks the host to wait `delay` milliseconds before it replies (a development aid).
    awaitable<void> delay_test(std::int64_t delay);
    /// Whether this connection is established and the plugin enabled by the user.
    awaitable<ConnectionStatus> get_connection_status();
    /// Creates host parameters; the host checks min < max and min <= base <= max.
    awaitable<json_object> insert_live_parameters(std::vector<LiveParameter> live_parameters);
    /// Sets live parameter values; without `model_id` the host applies them to its models.
    awaitable<json_object> set_live_parameter_values(std::vector<LiveParameterValue> live_parameter_values,
                                                     std::optional<std::string> model_id = {});
    /// The reply's "LiveParameterValues" for a model (all parameters without ids).
    awaitable<optional_field> get_live_parameter_values(std::string model_id,
                                                        std::optional<std::vector<std::string>> live_parameter_ids = {});
    /// The reply's "LiveParameters": the live parameters plugins have inserted.
    awaitable<optional_field> get_live_parameters();

    // ---- a model's own parameters -------------------------------------------------------

    /// "MorvelParameters": the parameters of the model.
    awaitable<optional_field> get_morvel_parameters(std::string model_id);
    /// Sets values of the model's parameters; waits for the host's answer.
    awaitable<void> set_morvel_parameter_values(std::string model_id, std::vector<MorvelParameterValue> parameter_values);
    /// "MorvelParameterValues" of the listed parameters, or of all of them when
    /// `parameter_ids` is empty; an empty list when the reply lacks the field.
    awaitable<json_value> get_morvel_parameter_values(std::string model_id, std::vector<std::string> parameter_ids = {});
    /// Restores the model's parameters; returns the reply's Data.
    awaitable<json_object> reset_morvel_parameter_values(std::string model_id);

    // ---- scenes -------------------------------------------------------------------------

    /// "Scenes": every scene with the models and items placed in it.
    awaitable<optional_field> get_scenes();
    /// "SceneId": the scene that has the focus.
    awaitable<optional_field> get_current_scene_id();

    // ---- models -------------------------------------------------------------------------

    /// "Models": the models shown now; each entry has a "ModelId".
    awaitable<optional_field> get_models();
    /// "ModelId": the model selected most recently.
    awaitable<optional_field> get_current_model_id();
    /// Shows the model at `model_path` in scene `scene_id` (a new window when absent);
    /// returns the new "ModelId".
    awaitable<optional_field> add_model(std::string model_path, std::optional<std::string> scene_id = {});
    /// Replaces a shown model by the one at `model_path`; returns the new "ModelId".
    awaitable<optional_field> change_model(std::string model_id, std::string model_path);
    /// Removes a shown model; returns the reply's Data (empty on success).
    awaitable<json_object> remove_model(std::string model_id);
    /// Moves a shown model; returns the reply's Data (empty on success).
    awaitable<json_object> move_model(std::string model_id, Placement placement = {});
    /// Puts the model back into its rest pose; returns the reply's Data.
    awaitable<json_object> reset_pose(std::string model_id);
    /// Registers the model at `model_path` (the icon is sent as its path); returns the
    /// registered "ModelPath".
    awaitable<optional_field> register_model(std::string model_path, std::optional<std::string> icon_path = {});
    /// "RegisteredModels": the models registered in the host.
    awaitable<optional_field> get_registered_models();
    /// "RegisteredModelIcons": for each path, the model's icon as Base64 text.
    awaitable<optional_field> get_registered_model_icons(std::vector<std::string> model_paths);

    // ---- items --------------------------------------------------------------------------

    /// "Items": the items shown now; each entry has "ItemId" and "ItemType". An item of
    /// type "Quelfa" is itself a model: its "ItemId" works where a model id is asked for
    /// motions.
    awaitable<optional_field> get_items();
    /// Places the item at `item_path` in a scene; returns its "ItemId".
    awaitable<optional_field> add_item(std::string scene_id, std::string item_path);
    /// Removes a shown item; returns the reply's Data (empty on success).
    awaitable<json_object> remove_item(std::string item_id);
    /// Moves a shown item; returns the reply's Data (empty on success).
    awaitable<json_object> move_item(std::string item_id, Placement placement = {});
    /// "RegisteredItems": the items registered in the host.
    awaitable<optional_field> get_registered_items();

    // ---- motions ------------------------------------------------------------------------

    /// "Motions" of a model (or "Quelfa" item): each entry has "Name" and "MotionPath".
    awaitable<optional_field> get_motions(std::string model_id);
    /// Plays the motion at `motion_path` (as listed by `get_motions`) on the model.
    awaitable<json_object> start_motion(std::string model_id, std::string motion_path);
    /// Stops the model's motion; returns the reply's Data.
    awaitable<json_object> stop_motion(std::string model_id);

    // ---- colours ------------------------------------------------------------------------

    /// Colours chosen drawables; a colour left null is the host's choice.
    awaitable<json_object> set_drawables_color(std::string model_id, std::vector<std::string> drawable_ids,
                                               json_value multiply_color = nullptr, json_value screen_color = nullptr);
    /// Colours chosen parts; a colour left null is the host's choice.
    awaitable<json_object> set_parts_color(std::string model_id, std::vector<std::string> part_ids,
                                           json_value multiply_color = nullptr, json_value screen_color = nullptr);
    /// Colours the whole model; a colour left null is the host's choice.
    awaitable<json_object> set_model_color(std::string model_id, json_value multiply_color = nullptr,
                                           json_value screen_color = nullptr);

    // ---- structure ----------------------------------------------------------------------

    /// The ids of the model's drawables, in the host's order. Throws `ReplyFormatError`
    /// when the reply has no "Drawables" list or an entry has no text "Id".
    awaitable<std::vector<std::string>> get_drawables(std::string model_id);
    /// "Parts": the model's parts.
    awaitable<optional_field> get_parts(std::string model_id);
    /// "Children": the top level of the tree that holds the model's parts and drawables.
    awaitable<optional_field> get_parts_tree(std::string model_id);

    // ---- expressions --------------------------------------------------------------------

    /// Starts the expression at `expression_path` on the model.
    awaitable<json_object> start_expression(std::string model_id, std::string expression_path);
    /// Stops the expression at `expression_path` on the model.
    awaitable<json_object> stop_expression(std::string model_id, std::string expression_path);
    /// Stops every expression of the model.
    awaitable<json_object> stop_all_expressions(std::string model_id);
    /// "Expressions": the model's expressions.
    awaitable<optional_field> get_expressions(std::string model_id);

private:
    awaitable<optional_field> request_field(std::string method, json_object values, std::string_view field);

    int port_;
    std::string uri_;
    bool debug_;
    std::shared_ptr<detail::Channel> channel_;
};

}  // namespace ombrixapi
