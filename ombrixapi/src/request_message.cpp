#include "request_message.hpp"

#include "json_append.hpp"
#include "ombrixapi/ombrix_request.hpp"

namespace ombrixapi::detail {

boost::json::object request_message(std::string method, boost::json::object data) {
    boost::json::object request;
    request.reserve(4);
    request.emplace("oSPlugin", PROTOCOL_VERSION);
    request.emplace("Type", "Request");
    request.emplace("Method", std::move(method));
    request.emplace("Data", std::move(data));
    return request;
}

void append_request_head(std::string& text, std::string_view method) {
    text.reserve(text.size() + 2048);  // one allocation for the whole request, or none in a buffer used before
    text += R"({"oSPlugin": )";
    append_json_string(text, PROTOCOL_VERSION);
    text += R"(, "Type": "Request", "Method": )";
    append_json_string(text, method);
    text += R"(, "Data": )";
}

}  // namespace ombrixapi::detail
