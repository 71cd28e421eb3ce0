#pragma once
// SetLiveParameterValues, which a plugin may send at every frame, as the channel sends it
// (Channel::exchange_live_values): its text written into a buffer that the channel hands
// back for the next one, and its caller completed straight from the reply, with the
// outcome every operation reads from a reply, without a coroutine of its own and without a
// type-erased handler.

#include "ombrixapi/records.hpp"

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/object.hpp>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace ombrixapi::detail {

/// A SetLiveParameterValues request: only its text is written, and the object is built
/// from these only when a debug line or an error reply needs it.
struct LiveValuesRequest {
    std::vector<ParameterValue> values;
    std::optional<std::string> model_id;
};
/// Appends the request's wire text to `text`, written without a JSON tree. A value the same
/// as the record's before (a generic id and a profile name carry one reading) is copied.
void append_request_text(std::string& text, const LiveValuesRequest& request);
/// The request as an object.
boost::json::object request_object(const LiveValuesRequest& request);

/// The handler that resumes a coroutine awaiting a request's reply, as Asio makes it.
using AwaitingCaller =
    boost::asio::async_result<boost::asio::use_awaitable_t<>, void(std::exception_ptr, boost::json::object)>::handler_type;

/// The caller of one SetLiveParameterValues. Completed with a reply, it gets the reply's
/// Data (an empty object for none or null), or the error kind of an "Error" reply, or
/// ReplyFormatError for a Data that is no object; a failure passes on unchanged.
class LiveValuesCompletion {
public:
    using executor_type = AwaitingCaller::executor_type;
    using cancellation_slot_type = AwaitingCaller::cancellation_slot_type;

    LiveValuesCompletion(AwaitingCaller caller, LiveValuesRequest request)
        : caller_(std::move(caller)), request_(std::move(request)) {}

    void operator()(std::exception_ptr failure, boost::json::object reply);

    executor_type get_executor() const noexcept { return caller_.get_executor(); }
    cancellation_slot_type get_cancellation_slot() const noexcept { return caller_.get_cancellation_slot(); }

private:
    AwaitingCaller caller_;
    LiveValuesRequest request_;
};

}  // namespace ombrixapi::detail
