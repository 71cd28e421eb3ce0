/*
 * Writes a SetLiveParameterValues request straight to text and turns its reply into the caller's
 * outcome. append_request_text is the usual path; request_object builds the same request as a tree
 * when an error reply or a debug line needs it, so the two must keep the same members.
 * LiveValuesCompletion holds the request until the reply comes, then applies the same steps as the
 * exchange coroutine, passing errors on as an exception_ptr.
 */
#include "live_values_exchange.hpp"

#include "exchange.hpp"
#include "json_append.hpp"
#include "request_data.hpp"
#include "request_message.hpp"

#include <bit>
#include <cstdint>
#include <variant>

namespace ombrixapi::detail {

namespace {

// Whether two values are written alike: the same kind, and the same bits.
bool written_alike(const Number& a, const Number& b) {
    // An integer 1 and a real 1.0 are kept apart, since the two kinds may be written differently.
    if (a.index() != b.index()) return false;
    if (const auto* whole = std::get_if<std::int64_t>(&a)) return *whole == std::get<std::int64_t>(b);
    // Bits are compared because == would call 0.0 and -0.0 equal, though their signs differ in the
    // text.
    return std::bit_cast<std::uint64_t>(std::get<double>(a)) == std::bit_cast<std::uint64_t>(std::get<double>(b));
}

}  // namespace

void append_request_text(std::string& text, const LiveValuesRequest& request) {
    append_request_head(text, "SetLiveParameterValues");
    text += R"({"LiveParameterValues": [)";
    std::size_t value_at = 0;  // where the last value's text starts, and its length
    std::size_t value_size = 0;
    for (std::size_t i = 0; i < request.values.size(); ++i) {
        text += i == 0 ? R"({"Id": )" : R"(, {"Id": )";
        append_json_string(text, request.values[i].id);
        text += R"(, "Value": )";
        // Formatting is skipped for a repeated value. With 120, 120, 7 the first is formatted and
        // value_size becomes 3, the second copies those 3 characters, and the third is formatted
        // anew. value_at moves to the latest copy, while value_size stays valid because the copy
        // is equally long.
        if (i > 0 && written_alike(request.values[i].value, request.values[i - 1].value)) {
            // Copied out first: the text may move as it grows.
            char last[64];
            text.copy(last, value_size, value_at);
            value_at = text.size();
            text.append(last, value_size);
        } else {
            value_at = text.size();
            append_json_number(text, request.values[i].value);
            value_size = text.size() - value_at;  // 24 characters at most
        }
        text += '}';
    }
    text += R"(], "ModelId": )";
    // The ModelId key is written in either case, with null when no model was given.
    if (request.model_id) {
        append_json_string(text, *request.model_id);
    } else {
        text += "null";
    }
    // Closes Data, then the message that append_request_head opened.
    text += "}}";
}

boost::json::object request_object(const LiveValuesRequest& request) {
    boost::json::object data;
    data.reserve(2);
    data.emplace("LiveParameterValues", record_array(request.values));
    data.emplace("ModelId", text_or_null(request.model_id));
    return request_message("SetLiveParameterValues", std::move(data));
}

void LiveValuesCompletion::operator()(std::exception_ptr failure, boost::json::object reply) {
    boost::json::object data;
    if (!failure) {
        try {
            data = reply_data(reply);
            // The request's tree is built here, on the error path, so an ordinary reply never pays
            // for it.
            if (is_error_reply(reply)) raise_error_reply(request_object(request_), std::move(data));
        } catch (...) {
            failure = std::current_exception();
            // data may be moved from or hold the error's content by now; the caller gets an empty
            // object beside the failure.
            data = {};
        }
    }
    // The caller is consumed by this call, so a completion can be invoked once.
    std::move(caller_)(std::move(failure), std::move(data));
}

}  // namespace ombrixapi::detail
