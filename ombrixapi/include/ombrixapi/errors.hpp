#pragma once
// What can go wrong with a request, as types a plugin can catch one by one.
//
// Four families, deliberately unrelated so that a caller can tell them apart:
//  - `APIError` and its eleven kinds: the host received the request and refused it with an
//    "Error" reply. The host is there; the request was wrong. The client stays usable.
//  - `TransportError` and its three kinds: the connection itself failed or had ended. The
//    client does not reconnect; create a new `OmbrixRequest` to try again.
//  - `TimeoutError`: the client's deadline passed while the request still waited. The host
//    may merely be slow; the client stays usable.
//  - `ReplyFormatError`: the host's reply did not have the shape the operation needs. The
//    reply was taken from the line; the client stays usable.
// Every kind carries one thing, its message text (`what()`).
//
// One more error is not the client's but Asio's: a request or a wait for the next event
// that the caller cancels (a cancellation slot bound to its completion token, for example
// through `boost::asio::experimental::awaitable_operators` or a `co_spawn` that is
// cancelled) ends with `boost::system::system_error` whose `code()` is
// `boost::asio::error::operation_aborted`. The client stays usable: a request already
// written keeps its place in the reply line and its late reply is dropped.
//
// Example:
//     try { co_await client.start_motion(id, path); }
//     catch (const ombrixapi::InvalidMotionPath& e) { /* the host has no such motion */ }
//     catch (const ombrixapi::TransportError& e)    { /* connection lost: reconnect */ }

#include "ombrixapi/config.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ombrixapi {

/// An error reply from the host. Its message is `message` (or the kind's
/// `default_message` when none is given), followed by " : " and the detail when a detail
/// is given and is not empty (not null, false, zero, "", [] or {}). A text detail is
/// appended as it is, any other detail as its JSON text on one line.
/// Example: `InvalidModelId({}, "abc").what()` is "API Request Error - Invalid Model ID : abc".
class APIError : public std::runtime_error {
public:
    /// The message when none is given; the eleven kinds below each have their own.
    static constexpr std::string_view default_message = "API Error";

    /// An error with `message` (`default_message` when empty) and the detail `data`.
    explicit APIError(std::optional<std::string> message = {}, const boost::json::value& data = nullptr);

protected:
    /// For the kinds: `fallback` is the kind's own `default_message`.
    APIError(std::string_view fallback, std::optional<std::string> message, const boost::json::value& data);
};

/// Declares one kind of host refusal with its fixed default message.
#define OMBRIXAPI_ERROR_KIND(Kind, text)                                                        \
    class Kind : public APIError {                                                              \
    public:                                                                                     \
        /** The message when none is given. */                                                 \
        static constexpr std::string_view default_message = text;                               \
        /** An error with `message` (`default_message` when empty) and the detail `data`. */   \
        explicit Kind(std::optional<std::string> message = {}, const boost::json::value& data = nullptr) \
            : APIError(default_message, std::move(message), data) {}                           \
    };

/// The stored token is unknown to the host: register again.
OMBRIXAPI_ERROR_KIND(InvalidToken, "API Request Error - Invalid Token")
/// The host has no such method; the detail is the method name.
OMBRIXAPI_ERROR_KIND(InvalidMethod, "API Request Error - Invalid Method")
/// No model (or "Quelfa" item) with that id is shown; the detail is the id sent.
OMBRIXAPI_ERROR_KIND(InvalidModelId, "API Request Error - Invalid Model ID")
/// The host refused the executable path; the detail is the path sent.
OMBRIXAPI_ERROR_KIND(InvalidPluginPathError, "API Request Error - Invalid Plugin Path")
/// Live parameter definitions break Min < Max and Min ≤ Base ≤ Max; no detail.
OMBRIXAPI_ERROR_KIND(InvalidInvalidData,
                     "API Request Error: Invalid Data - Parameters must satisfy Min < Max and Min \u2264 Base \u2264 Max.")
/// No model at that path; the detail is the "ModelPath" of the host's reply.
OMBRIXAPI_ERROR_KIND(InvalidModelPath, "API Request Error - Invalid Model Path")
/// No item with that id is shown; the detail is the id sent.
OMBRIXAPI_ERROR_KIND(InvalidItemId, "API Request Error - Invalid Item ID")
/// No item at that path; the detail is the path sent.
OMBRIXAPI_ERROR_KIND(InvalidItemPath, "API Request Error - Invalid Item Path")
/// The model has no motion at that path; the detail is the "MotionPath" of the host's reply.
OMBRIXAPI_ERROR_KIND(InvalidMotionPath, "API Request Error - Invalid Motion Path")
/// The model has no expression at that path; the detail is the path sent.
OMBRIXAPI_ERROR_KIND(InvalidExpressionPath, "API Request Error - Invalid Expression Path")
/// No scene with that id; the detail is the id sent.
OMBRIXAPI_ERROR_KIND(InvalidSceneId, "API Request Error - Invalid Scene ID")

#undef OMBRIXAPI_ERROR_KIND

/// The client's own mechanism for raising host refusals, public so that a plugin that reads
/// replies itself can raise them the same way; a plugin calling `OmbrixRequest` never needs it.
/// Turns one "Error" reply into the matching `APIError` kind and throws it.
/// `error_type` is the reply's "ErrorType" (absent when the reply has none), `request` the
/// whole request object that was sent, `data` the reply's Data. The detail comes from the
/// request's Data for ids and paths the plugin sent ("ModelId", "ItemId", "SceneId",
/// "ItemPath", "ExpressionPath", "PluginPath", the "Method"), from the reply for
/// "ModelPath" and "MotionPath", and is the whole reply Data for an unknown ErrorType.
/// Constructing it throws at once; it never completes normally.
class ErrorManager {
public:
    /// Keeps the three parts and throws at once (`manage_error`).
    ErrorManager(std::optional<std::string> error_type, boost::json::object request, boost::json::object data);

    /// Throws the `APIError` kind of `error_type` (a plain `APIError` for an unknown one).
    [[noreturn]] void manage_error() const;

    std::optional<std::string> error_type;  ///< the reply's "ErrorType"
    boost::json::object request;            ///< the whole request that was sent
    boost::json::object data;               ///< the reply's "Data"
};

/// The connection failed; the message says how. Not an `APIError`: the host did not refuse
/// anything, the connection is gone or unusable.
class TransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The connection had been closed by a normal closing handshake (both close frames 1000,
/// 1001 or without a code), for example after `close_connection`.
class CleanCloseError : public TransportError {
public:
    using TransportError::TransportError;
};

/// The WebSocket layer failed: opening handshake refused or malformed, connection lost
/// without a closing handshake or closed with another code, a protocol violation, the host
/// sent text that is not a JSON object (or one nested deeper than 2048 levels), a message
/// larger than `MAX_MESSAGE_BYTES`, more unread events or replies for no request than the
/// client keeps (`MAX_UNREAD_EVENTS`, `MAX_STRAY_REPLIES`; ombrix_request.hpp), or the
/// client was destroyed while the request waited.
class WebSocketError : public TransportError {
public:
    using TransportError::TransportError;
};

/// The operating system's networking failed: connection refused, reset, unreachable.
class NetworkError : public TransportError {
public:
    using TransportError::TransportError;
};

/// A request, or a wait for the next event, was still waiting when the client's deadline
/// passed (`OmbrixRequest::expires_after`, `with_timeout`). Not a `TransportError`: the
/// connection may be fine and the host merely slow. A request already written keeps its
/// place in the reply line and its late reply is dropped, so the client stays usable.
class TimeoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The host's reply did not have the shape an operation needs (for example a
/// "Response" whose "Data" is not an object, or `get_drawables` without "Drawables").
/// The reply was taken from the line, so later requests stay paired correctly.
class ReplyFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace ombrixapi
