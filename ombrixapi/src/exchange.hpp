#pragma once
// The coroutine behind every operation of OmbrixRequest. An operation is a plain function:
// it builds its whole request at once from the arguments it was given, by value, and hands
// the request, owned, to `exchange`, which sends it and turns the reply into the
// operation's result. Nothing of the caller's statement is used once the call returns, so
// GCC 12's faults with the parameters of coroutines (docs/compiler-notes.md) never reach
// the arguments.

#include "channel.hpp"
#include "live_values_exchange.hpp"
#include "ombrixapi/json_text.hpp"
#include "ombrixapi/log.hpp"
#include "ombrixapi/records.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ombrixapi::detail {

/// A request as an object (for a debug line or an error's detail) and as its wire text.
struct BuiltRequest {
    boost::json::object message;
    std::string text;
};

/// {"oSPlugin": "1.0.1", "Type": "Request", "Method": method, "Data": data}, and its text.
BuiltRequest build_request(std::string method, boost::json::object data);

/// The request object an operation built.
inline const boost::json::object& request_object(const boost::json::object& message) { return message; }

/// Turns the Data of a reply that is no error into an operation's result; `field` names
/// the key the operation reads, for those that read one.
template <typename Result>
using ReplyReader = Result (*)(boost::json::object data, std::string_view field);

/// "Sending request: ..." with every "Token" masked.
void log_sending(const boost::json::object& request);
/// "Received response: ..." with every "Token" masked.
void log_received(const boost::json::object& reply);
/// The reply's Data: an empty object when it has none or null. Throws ReplyFormatError
/// when it is not an object.
boost::json::object reply_data(const boost::json::object& reply);
/// Whether the reply is an "Error" reply.
bool is_error_reply(const boost::json::object& reply);
/// Throws the error kind that ErrorManager chooses for the error reply's Data (creating
/// ErrorManager always throws).
void raise_error_reply(boost::json::object request, boost::json::object data);

/// Sends `text` (the request that `source` describes) on `channel` and reads the reply's
/// Data with `read`. Throws what the channel throws, the error kind of an "Error" reply and
/// ReplyFormatError.
template <typename Result, typename Source>
boost::asio::awaitable<Result> exchange(std::shared_ptr<Channel> channel, bool debug, std::string text, Source source,
                                        ReplyReader<Result> read, std::string_view field) {
    if (debug) log_sending(request_object(source));
    const boost::json::object reply = co_await channel->exchange(std::move(text));
    if (debug) log_received(reply);
    boost::json::object data = reply_data(reply);
    if (is_error_reply(reply)) raise_error_reply(request_object(source), std::move(data));
    if constexpr (std::is_void_v<Result>) {
        co_return;
    } else {
        co_return read(std::move(data), field);
    }
}

/// The reader of the operations that return the reply's Data.
boost::json::object whole_reply(boost::json::object data, std::string_view field);

/// Sends `request` and returns the reply's Data.
boost::asio::awaitable<boost::json::object> whole_data(std::shared_ptr<Channel> channel, bool debug, BuiltRequest request);
/// Sends `request` and returns the reply's `field`: empty when the reply lacks it.
boost::asio::awaitable<std::optional<boost::json::value>> reply_field(std::shared_ptr<Channel> channel, bool debug,
                                                                      BuiltRequest request, std::string_view field);
/// Sends `request`, waits for the reply and returns nothing.
boost::asio::awaitable<void> no_result(std::shared_ptr<Channel> channel, bool debug, BuiltRequest request);
/// Sends `request` and reads the reply's Data with `read`.
template <typename Result>
boost::asio::awaitable<Result> read_reply(std::shared_ptr<Channel> channel, bool debug, BuiltRequest request,
                                          ReplyReader<Result> read, std::string_view field = {}) {
    return exchange<Result>(std::move(channel), debug, std::move(request.text), std::move(request.message), read, field);
}

}  // namespace ombrixapi::detail
