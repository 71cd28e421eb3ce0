#pragma once
/// \file
/// `OmbrixRequest`, the client; the overview below is also the first page of the reference.
///
/// \mainpage ombrixapi: a C++20 client for Ombrix Stage's plugin API
///
/// One `OmbrixRequest` owns one WebSocket connection to the host's plugin port. The first
/// request opens it (on the executor of the coroutine that makes the request); the client
/// never reconnects. To start over after a failure, create a new client.
///
/// Every operation sends one request, {"oSPlugin": "1.0.1", "Type": "Request", "Method": ...,
/// "Data": {...}}, and waits for its reply. Replies carry no request id: the host answers in
/// request order and the client pairs replies with requests by that order alone. Several
/// requests may be outstanding at once; they leave in the order in which they were made. A
/// request whose caller stops waiting (its operation is cancelled, or the deadline passes)
/// keeps its place in the line and its reply is dropped when it comes, so a late reply never
/// reaches a later request.
///
/// Failures are exceptions, in families that a caller can tell apart (errors.hpp):
///  - an `APIError` kind: the host answered with an "Error" reply (each operation names the
///    kinds the host uses for it; an unknown "ErrorType" is `APIError` itself);
///  - a `TransportError` kind: the connection failed, or had ended (every operation);
///  - `TimeoutError`: the client's deadline passed first (only when one is set);
///  - `ReplyFormatError`: the reply's "Data" is not a JSON object, or lacks what the
///    operation needs.
///
/// Operations catch nothing and set no time-out; bound one with `with_timeout` (timeout.hpp):
///
///     auto models = co_await ombrixapi::with_timeout(client, client.get_models(), 2s);
///
/// When the connection ends, every request still waiting and every later request of this
/// client fails with a `TransportError` that carries the reason.
///
/// \section start A plugin's start
///
///     boost::asio::awaitable<void> run_plugin() {
///         ombrixapi::OmbrixRequest client;  // ws://localhost:22022/
///         const std::optional<std::string> token = co_await client.register_plugin("MyPlugin", "Me", "1.0");
///         if (!token) co_return;
///         bool enabled = co_await client.establish_connection("MyPlugin", *token, "1.0");
///         while (!enabled) {  // the user enables the plugin in the host
///             const auto event = co_await client.next_event();
///             if (const auto change = ombrixapi::enabled_change(event)) enabled = change->enabled;
///         }
///         co_await client.insert_live_parameter("MyWave", -1.0, 1.0, 0.0, "MyPlugin");
///         co_await client.set_live_parameter_value("MyWave", 0.5);
///         co_await client.move_model("model-aster", {.position_x = 0.5, .delay = 1.0, .interpolation_type = "Linear"});
///         co_await client.set_model_color("model-aster", ombrixapi::object_of("Red", 255, "Green", 128, "Blue", 0));
///         co_await client.close_connection();
///     }
///
/// Start it with `boost::asio::co_spawn(io, run_plugin(), ...)` and `io.run()`. Once open,
/// the client keeps reading its connection, so its event loop has work until the
/// connection ends: call `close_connection()` (or destroy the client) before expecting
/// `io_context::run()` to return. A client is used from one thread. It may be moved;
/// destroying it (or moving another client into it) cuts its connection at once, and
/// whatever still waits on it fails.
///
/// Replies are JSON values; views.hpp reads them as typed records
/// (`boost::json::value_to<std::vector<ombrixapi::Scene>>(*co_await client.get_scenes())`).
///
/// \section gcc12 Calling the operations with GCC 12
///
/// GCC 12 (Debian 12's compiler, and MinGW-w64's) compiles a few statements that hold a
/// `co_await` wrongly. Every operation here is a plain function that takes its arguments by
/// value, builds its request at once and hands it, owned, to the coroutine that sends it,
/// so literals, temporaries and default arguments are safe to pass, and the operation may
/// be awaited later than it is called. One fault lies in the calling statement itself,
/// where no library reaches: in a statement that holds a `co_await`, GCC 12 mishandles a
/// braced list, and a braced record that owns memory, written as an argument. Such a call
///  - does not compile: "error: array used as initializer", pointing at the closing brace of
///    the calling coroutine, then "confused by earlier errors, bailing out" (a braced list
///    of records, texts or JSON members: `{{"MyWave", 0.5}}`, `{"models/a.model"}`,
///    `{{"Red", 255}}`);
///  - or compiles and frees memory it never allocated when it runs: "munmap_chunk(): invalid
///    pointer" (or "free(): invalid pointer"), under AddressSanitizer "attempting free on
///    address which was not malloc()-ed" or "attempting double-free" (a braced record with
///    a `std::string` member, such as `{.id = "MyWave"}`).
///
/// The rule: **in a statement that holds a `co_await`, write no braced list and no braced
/// record with a text member as an argument; name it first, or use a form that needs no
/// braces.** What works, on every compiler:
///
///     co_await client.set_live_parameter_value("MyWave", 0.5);                // one value
///     co_await client.insert_live_parameter("MyWave", -1.0, 1.0, 0.0, "Mine"); // one definition
///     co_await client.set_morvel_parameter_value(model_id, "EyeOpen", 0.5);
///     co_await client.move_model(model_id, {.position_x = 0.5, .interpolation_type = "Linear"});  // Placement
///     co_await client.set_model_color(model_id, ombrixapi::object_of("Red", 255, "Green", 128, "Blue", 0));
///     co_await client.send_request("GetMotions", ombrixapi::object_of("ModelId", model_id));
///     const std::vector<ombrixapi::LiveParameterValue> values{{"MyWave", 0.5}, {"MyTilt", -0.25}};
///     co_await client.set_live_parameter_values(values);                      // a list: named first
///
/// A braced `Placement` works because the record owns no memory (`InterpolationType` keeps
/// its name inside). The braced lists the library can see are refused when the call is
/// compiled, on every compiler, so that code which compiles anywhere also runs on GCC 12:
/// "use of deleted function ... ombrixapi::gcc12::NameBracedArgumentsBeforeCoAwait". Out of
/// its reach, and so to avoid by the rule: a list with its type written out in the call
/// (`std::vector<std::string>{"a"}`, `boost::json::object{{"A", 1}}`: "array used as
/// initializer"), a braced record of your own, and a lambda written in the call. The
/// compiler notes (a page of this reference; compiler-notes.md in
/// share/doc/libombrixapi-dev/, or docs/ in the source tree) say more, with the GCC bugs
/// behind the rule.
///
/// \section installed What else is installed
///
/// Beside this reference, in share/doc/libombrixapi-dev/: compiler-notes.md, the simulated
/// host's description (ombrix-stage-sim.md, also a page here) and examples/wave_plugin/, a
/// complete plugin with its CMakeLists.txt and a test against the simulated host. The
/// package is found with `find_package(ombrixapi)` (targets `ombrixapi::ombrixapi` and
/// `ombrixapi::simhost`) or `pkg-config --cflags --libs ombrixapi`. MIT licence (the
/// `copyright` file beside this reference).

#include "ombrixapi/address_order.hpp"
#include "ombrixapi/records.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <boost/json/value_ref.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

/// A client of the host's plugin API; see the overview (the first page of the reference,
/// the top of this header). Every operation is a plain function: it takes its arguments by
/// value and builds its request when it is called, so what it was given need not outlive
/// the call; awaiting what it returns sends the request and waits for the reply.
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
    /// "Received response: ...", at most `LOGGED_TEXT_LIMIT` bytes of the reply), with the
    /// value of every "Token" key masked. The connection tries `ip`'s addresses in
    /// `address_order`.
    explicit OmbrixRequest(int port = 22022, const std::string& ip = "localhost", bool debug = false,
                           AddressOrder address_order = AddressOrder::as_resolved);
    /// Cuts the connection if one is open (no closing handshake: nothing can be awaited here).
    ~OmbrixRequest();
    OmbrixRequest(const OmbrixRequest&) = delete;
    OmbrixRequest& operator=(const OmbrixRequest&) = delete;
    /// Takes over `other`'s connection, queues and deadline; `other` is left unusable.
    /// Operations already started go on with the connection they were started on.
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
    /// `MAX_UNREAD_EVENTS` pile up. `enabled_change` (views.hpp) reads the one the host
    /// sends when the user enables or disables the plugin.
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
    /// `ReplyFormatError` when the reply's Data is not an object. Write `values` with
    /// `object_of` or name it first: `send_request("GetMotions", object_of("ModelId", id))`.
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
    /// null, an empty path is sent as "", no path as null. The file is read when the
    /// operation is called.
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
    /// InsertLiveParameters with the one definition {"Id": id, "Group": group, "Base": base,
    /// "Max": max, "Min": min, "Repeat": false}: the form that needs no braces.
    awaitable<json_object> insert_live_parameter(std::string id, Number min, Number max, Number base,
                                                 std::string group = {});
    /// SetLiveParameterValues {"LiveParameterValues", "ModelId"}: sets live parameter
    /// values; without `model_id` ("ModelId" null) the host applies them to its models.
    /// Returns the reply's Data. Throws `InvalidModelId` for a model the host does not show.
    awaitable<json_object> set_live_parameter_values(std::vector<LiveParameterValue> live_parameter_values,
                                                     std::optional<std::string> model_id = {});
    /// SetLiveParameterValues with the one value {"Id": id, "Value": value}: the form that
    /// needs no braces.
    awaitable<json_object> set_live_parameter_value(std::string id, Number value,
                                                    std::optional<std::string> model_id = {});
    /// GetLiveParameterValues {"ModelId", "LiveParameterIds"}: the reply's
    /// "LiveParameterValues" for a model (every parameter when no ids are given: null);
    /// `ParameterValue` reads its entries. Throws `InvalidModelId`.
    awaitable<optional_field> get_live_parameter_values(std::string model_id,
                                                        std::optional<std::vector<std::string>> live_parameter_ids = {});
    /// GetLiveParameters {}: the reply's "LiveParameters", the live parameters plugins have
    /// inserted (`LiveParameter` reads its entries).
    awaitable<optional_field> get_live_parameters();

    // ---- a model's own parameters -------------------------------------------------------
    // Each throws `InvalidModelId` for a model the host does not show.

    /// GetMorvelParameters {"ModelId"}: the reply's "MorvelParameters" (`MorvelParameter`
    /// reads its entries).
    awaitable<optional_field> get_morvel_parameters(std::string model_id);
    /// SetMorvelParameterValues {"ModelId", "MorvelParameterValues"}: sets values of the
    /// model's parameters; waits for the host's answer and returns nothing.
    awaitable<void> set_morvel_parameter_values(std::string model_id, std::vector<MorvelParameterValue> parameter_values);
    /// SetMorvelParameterValues with the one value {"Id": parameter_id, "Value": value}: the
    /// form that needs no braces.
    awaitable<void> set_morvel_parameter_value(std::string model_id, std::string parameter_id, Number value);
    /// GetMorvelParameterValues {"ModelId"[, "MorvelParameterIds"]}: the reply's
    /// "MorvelParameterValues" of the listed parameters, or of all of them when
    /// `parameter_ids` is empty (the key is then left out); an empty list when the reply
    /// lacks the field. `ParameterValue` reads its entries.
    awaitable<json_value> get_morvel_parameter_values(std::string model_id, std::vector<std::string> parameter_ids = {});
    /// ResetMorvelParameterValues {"ModelId"}: restores the model's parameters; returns the
    /// reply's Data.
    awaitable<json_object> reset_morvel_parameter_values(std::string model_id);

    // ---- scenes -------------------------------------------------------------------------

    /// GetScenes {}: the reply's "Scenes", every scene with the models and items placed in
    /// it (`Scene`, views.hpp).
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
    /// `co_await client.move_model(id, {.position_x = 0.5, .delay = 1.0, .interpolation_type = "Linear"})`.
    awaitable<json_object> move_model(std::string model_id, Placement placement = {});
    /// ResetPose {"ModelId"}: puts the model back into its rest pose; returns the reply's
    /// Data. Throws `InvalidModelId`.
    awaitable<json_object> reset_pose(std::string model_id);
    /// RegisterModel {"ModelPath", "IconPath"}: registers the model at `model_path` (the icon
    /// is sent as its path, null when absent); returns the registered "ModelPath".
    /// Throws `InvalidModelPath`.
    awaitable<optional_field> register_model(std::string model_path, std::optional<std::string> icon_path = {});
    /// GetRegisteredModels {}: the reply's "RegisteredModels" (`RegisteredModel`).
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
    /// GetRegisteredItems {}: the reply's "RegisteredItems" (`RegisteredItem`).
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
    // Colours (`Color`) are JSON values passed through unchanged; one left out is sent as
    // null, the host's choice. Write one with `object_of("Red", 255, ...)` or name it
    // first. Each returns the reply's Data (empty on success) and throws `InvalidModelId`
    // for a model the host does not show.

    /// SetDrawablesColor {"ModelId", "DrawableIds", "MultiplyColor", "ScreenColor"}:
    /// colours chosen drawables.
    awaitable<json_object> set_drawables_color(std::string model_id, std::vector<std::string> drawable_ids,
                                               Color multiply_color = nullptr, Color screen_color = nullptr);
    /// SetPartsColor {"ModelId", "PartIds", "MultiplyColor", "ScreenColor"}: colours chosen
    /// parts.
    awaitable<json_object> set_parts_color(std::string model_id, std::vector<std::string> part_ids,
                                           Color multiply_color = nullptr, Color screen_color = nullptr);
    /// SetModelColor {"ModelId", "MultiplyColor", "ScreenColor"}: colours the whole model.
    awaitable<json_object> set_model_color(std::string model_id, Color multiply_color = nullptr,
                                           Color screen_color = nullptr);

    // ---- structure ----------------------------------------------------------------------
    // Each throws `InvalidModelId` for a model the host does not show.

    /// GetDrawables {"ModelId"}: the ids of the model's drawables, in the host's order.
    /// Throws `ReplyFormatError` when the reply has no "Drawables" list or an entry has no
    /// text "Id" (no partial list is returned).
    awaitable<std::vector<std::string>> get_drawables(std::string model_id);
    /// GetParts {"ModelId"}: the reply's "Parts", the model's parts (`Part`, views.hpp).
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
    /// GetExpressions {"ModelId"}: the reply's "Expressions", the model's expressions
    /// (`Expression`, views.hpp).
    awaitable<optional_field> get_expressions(std::string model_id);

    // ---- braced lists, refused ----------------------------------------------------------

    /// \name Braced lists, refused
    /// A braced list written as this argument does not compile on GCC 12 inside a
    /// `co_await` statement, so it is refused here on every compiler ("use of deleted
    /// function", naming `gcc12::NameBracedArgumentsBeforeCoAwait`). Name the list first,
    /// or use the form for one value (`set_live_parameter_value`, `insert_live_parameter`,
    /// `set_morvel_parameter_value`) or `object_of`. (A braced colour is refused by `Color`
    /// itself.) Each stands on one line, which GCC shows under "declared here".
    ///@{
    awaitable<json_object> send_request(std::string method, std::initializer_list<std::pair<std::string_view, boost::json::value_ref>> braced, gcc12::NameBracedArgumentsBeforeCoAwait = {}) = delete;
    awaitable<json_object> insert_live_parameters(std::initializer_list<LiveParameter> braced, gcc12::NameBracedArgumentsBeforeCoAwait = {}) = delete;
    awaitable<json_object> set_live_parameter_values(std::initializer_list<LiveParameterValue> braced, std::optional<std::string> model_id = {}, gcc12::NameBracedArgumentsBeforeCoAwait = {}) = delete;
    awaitable<optional_field> get_live_parameter_values(std::string model_id, std::initializer_list<std::string> braced, gcc12::NameBracedArgumentsBeforeCoAwait = {}) = delete;
    awaitable<void> set_morvel_parameter_values(std::string model_id, std::initializer_list<MorvelParameterValue> braced, gcc12::NameBracedArgumentsBeforeCoAwait = {}) = delete;
    awaitable<json_value> get_morvel_parameter_values(std::string model_id, std::initializer_list<std::string> braced, gcc12::NameBracedArgumentsBeforeCoAwait = {}) = delete;
    awaitable<optional_field> get_registered_model_icons(std::initializer_list<std::string> braced, gcc12::NameBracedArgumentsBeforeCoAwait = {}) = delete;
    awaitable<json_object> set_drawables_color(std::string model_id, std::initializer_list<std::string> braced, Color multiply_color = nullptr, Color screen_color = nullptr, gcc12::NameBracedArgumentsBeforeCoAwait = {}) = delete;
    awaitable<json_object> set_parts_color(std::string model_id, std::initializer_list<std::string> braced, Color multiply_color = nullptr, Color screen_color = nullptr, gcc12::NameBracedArgumentsBeforeCoAwait = {}) = delete;
    ///@}

private:
    int port_;
    std::string uri_;
    bool debug_;
    std::shared_ptr<detail::Channel> channel_;
};

}  // namespace ombrixapi
