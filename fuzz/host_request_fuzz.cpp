// The simulated host's request handling: each line of the input is one request from one of
// two connections, handled as the server hands it over (arrived, then answered). Every
// request must get a well-formed reply: a JSON object of "Type" "Response" with an object
// "Data", or "Error" with a text "ErrorType" and "ErrorMessage"; never the host's own
// "InternalError", and never a number the wire cannot carry (Infinity, NaN). The host must
// keep no more requests than it was told to. A fault aborts, so libFuzzer reports it.

#include "host_logic.hpp"

#include "ombrixapi/json_text.hpp"

#include <boost/json/parse.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t KEPT_REQUESTS = 8;

[[noreturn]] void fault(const char* what, std::string_view text) {
    std::fprintf(stderr, "host_request_fuzz: %s: %.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// A message as the client reads it: plain JSON, so Infinity or NaN written by the host fails here.
void check_well_formed(const std::string& text) {
    boost::system::error_code error;
    const boost::json::value message = boost::json::parse(text, error);
    if (error || !message.is_object()) fault("a message that is not a JSON object", text);
    const auto& object = message.get_object();
    const auto* type = object.if_contains("Type");
    const auto* data = object.if_contains("Data");
    if (!type || !type->is_string() || !data || !data->is_object()) fault("a message without Type and Data", text);
    if (*type == "Error") {
        const auto* error_type = data->get_object().if_contains("ErrorType");
        const auto* message_text = data->get_object().if_contains("ErrorMessage");
        if (!error_type || !error_type->is_string() || !message_text || !message_text->is_string())
            fault("an Error without ErrorType and ErrorMessage", text);
        if (*error_type == "InternalError") fault("the host failed on a request", text);
    } else if (*type != "Response" && *type != "Event") {
        fault("a message of an unknown Type", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    simhost::HostOptions options;
    options.kept_requests = KEPT_REQUESTS;
    simhost::detail::HostLogic host(options, {.send = [](int, const std::string& text) { check_well_formed(text); },
                                              .start_enable_delay = [] {},
                                              .log = [](std::string_view) {}});
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    int line = 0;
    while (start <= input.size()) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const int connection = 1 + line++ % 2;
        const auto arrival = host.arrived(connection, input.substr(start, end - start));
        const auto answer = host.answer(connection, arrival.request);
        check_well_formed(ombrixapi::to_json_text(answer.message));
        if (host.received().size() > KEPT_REQUESTS) fault("more requests kept than asked", input);
        start = end + 1;
    }
    host.closed(1);
    host.closed(2);
    return 0;
}
