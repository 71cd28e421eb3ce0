// The client's inbound path without a socket: text messages read and sorted as the reader
// does (inbound_message), replies handed through the reply line to the requests waiting in
// order and events to those awaiting them (reply_line), and each reply read as a plugin
// reads it (error kinds, typed views, the wire text of debug lines).
//
// The input is a script of messages separated by NUL bytes (no JSON text holds one). Each
// message starts with one control byte (never 0, the separator: a message that needs no
// request names an operation all the same); the rest is the text the host sends:
//   bits 0-1  requests written (and so enrolled in the line) before the message arrives
//   bit 2     a wait for the next event starts before it
//   bit 3     the client's deadline passes before it: every wait gives up
//   bits 4-7  which operation those requests are, for reading their replies
// After the script the connection ends, and one more request is made.
//
// Checked: nothing but the documented exceptions escapes; the k-th reply reaches the k-th
// request (a request that gave up drops its own) and events arrive in order; every wait
// settles exactly once, so no request waits for ever; a message is refused as too deep
// exactly when it nests deeper than the limit.

#include "message_checks.hpp"
#include "utf8_oracle.hpp"

#include "inbound_message.hpp"
#include "reply_line.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/json_text.hpp"
#include "ombrixapi/ombrix_request.hpp"
#include "ombrixapi/views.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/json/value_to.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using boost::json::object;
using boost::json::value;
using ombrixapi::detail::InboundMessage;

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "inbound path: %s\n", what.c_str());
    __builtin_trap();
}

// What a plugin does with a reply of each operation. An "Error" reply becomes an APIError
// kind; a "Response" gives the Data an operation reads, some of it through the typed views.
struct Operation {
    const char* method;
    const char* request_key;  // a detail the request sent, for the error kinds
    const char* reply_field;
    enum class View { none, models, items, motions } view;
};
constexpr Operation OPERATIONS[] = {
    {"GetModels", nullptr, "Models", Operation::View::models},
    {"GetItems", nullptr, "Items", Operation::View::items},
    {"GetMotions", "ModelId", "Motions", Operation::View::motions},
    {"StartMotion", "ModelId", nullptr, Operation::View::none},
    {"RegisterPlugin", nullptr, "Token", Operation::View::none},
    {"EstablishConnection", nullptr, "Enabled", Operation::View::none},
    {"GetConnectionStatus", nullptr, "Established", Operation::View::none},
    {"SetLiveParameterValues", nullptr, nullptr, Operation::View::none},
    {"GetPartsTree", "ModelId", "Children", Operation::View::none},
    {"AddItem", "ItemPath", "ItemId", Operation::View::none},
    {"GetScenes", "SceneId", "Scenes", Operation::View::none},
    {"StartExpression", "ExpressionPath", nullptr, Operation::View::none},
    {"RegisterPluginPath", "PluginPath", nullptr, Operation::View::none},
    {"GetDrawables", "ModelId", "Drawables", Operation::View::none},
    {"MoveItem", "ItemId", nullptr, Operation::View::none},
    {"NoSuchMethod", nullptr, nullptr, Operation::View::none},
};

template <typename View>
void read_view(const value& field) {
    try {
        (void)boost::json::value_to<std::vector<View>>(field);
    } catch (const ombrixapi::ReplyFormatError&) {
    } catch (const boost::system::system_error&) {
        // A field that is not a list at all: Boost.JSON's own conversion refuses it.
    }
}

void read_reply(const Operation& operation, const object& reply) {
    (void)ombrixapi::to_json_text(reply);  // the debug line "Received response: ..."
    const auto* data_member = reply.if_contains("Data");
    if (!data_member || !data_member->is_object()) return;
    const object& data = data_member->get_object();
    const auto* type = reply.if_contains("Type");
    if (type && type->is_string() && type->get_string() == "Error") {
        object request{{"oSPlugin", ombrixapi::PROTOCOL_VERSION}, {"Type", "Request"}, {"Method", operation.method}};
        object sent;
        if (operation.request_key) sent.emplace(operation.request_key, "sent-" + std::string(operation.method));
        request.emplace("Data", std::move(sent));
        const auto* error_type = data.if_contains("ErrorType");
        std::optional<std::string> error_type_text;
        if (error_type && error_type->is_string()) error_type_text = std::string(error_type->get_string());
        try {
            ombrixapi::ErrorManager(error_type_text, request, data);
        } catch (const ombrixapi::APIError& error) {
            // The parser takes valid UTF-8 only, so the message made from the reply is too.
            if (!fuzz::is_well_formed(error.what())) fault("an error message that is not UTF-8");
            return;
        }
        fault("ErrorManager returned");
    }
    const auto* field = operation.reply_field ? data.if_contains(operation.reply_field) : nullptr;
    if (!field) return;
    switch (operation.view) {
        case Operation::View::models: return read_view<ombrixapi::Model>(*field);
        case Operation::View::items: return read_view<ombrixapi::Item>(*field);
        case Operation::View::motions: return read_view<ombrixapi::Motion>(*field);
        case Operation::View::none: return;
    }
}

// One wait and how it ended.
struct Outcome {
    int settled = 0;
    bool failed = false;
    std::optional<object> object;
};

class Script {
public:
    void run(std::string_view input) {
        bool ended = false;
        while (!ended && !input.empty()) {
            const std::size_t end = input.find('\0');
            const std::string_view chunk = input.substr(0, end);
            input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
            if (chunk.empty()) continue;
            const auto control = static_cast<unsigned char>(chunk[0]);
            for (int k = control & 3; k > 0; --k) enrol(OPERATIONS[control >> 4]);
            if (control & 4) await_event();
            if (control & 8) line_.expire(std::make_exception_ptr(ombrixapi::TimeoutError("deadline")));
            ended = !arrive(chunk.substr(1));
            run_handlers();
        }
        if (!line_.ended()) line_.end(std::make_exception_ptr(ombrixapi::WebSocketError("read: end of script")));
        enrol(OPERATIONS[0]);
        run_handlers();
        check_the_end();
    }

private:
    // Completions posted through the executor (events taken from the queue, ...).
    void run_handlers() {
        context_.restart();
        context_.poll();
    }

    void enrol(const Operation& operation) {
        const std::size_t index = requests_.size();
        requests_.emplace_back();
        line_.enrol(ombrixapi::detail::Wait::start(
            context_.get_executor(), [this, index, &operation](std::exception_ptr failure, object reply) {
                Outcome& outcome = requests_[index];
                ++outcome.settled;
                outcome.failed = failure != nullptr;
                if (failure) return;
                if (index >= replies_.size()) fault("a request got a reply before one arrived for it");
                if (!fuzz::same_object(reply, replies_[index])) fault("a request got another request's reply");
                read_reply(operation, reply);
                outcome.object = std::move(reply);
            }));
    }

    void await_event() {
        const std::size_t index = event_waits_.size();
        event_waits_.emplace_back();
        line_.await_event(ombrixapi::detail::Wait::start(
            context_.get_executor(), [this, index](std::exception_ptr failure, object event) {
                Outcome& outcome = event_waits_[index];
                ++outcome.settled;
                outcome.failed = failure != nullptr;
                if (!failure) outcome.object = std::move(event);
            }));
    }

    // One message from the host; false when it ends the connection, as an unreadable one does.
    bool arrive(std::string_view text) {
        std::optional<InboundMessage> message;
        try {
            message = ombrixapi::detail::read_message(text);
        } catch (const ombrixapi::detail::UnreadableMessage& unreadable) {
            const bool too_deep = std::string_view(unreadable.what()).starts_with("message is nested deeper");
            if (too_deep && fuzz::nesting_of(text) <= ombrixapi::MAX_MESSAGE_NESTING)
                fault("a message within the nesting limit was refused as too deep");
            line_.end(std::make_exception_ptr(ombrixapi::WebSocketError(std::string("read: ") + unreadable.what())));
            return false;
        }
        if (fuzz::nesting_of(text) > ombrixapi::MAX_MESSAGE_NESTING) fault("a message beyond the nesting limit was read");
        switch (message->kind) {
            case InboundMessage::Kind::unknown:
                (void)ombrixapi::to_json_text(message->object);  // "Unknown message type: ..."
                return true;
            case InboundMessage::Kind::reply: replies_.push_back(message->object); break;
            case InboundMessage::Kind::event: events_.push_back(message->object); break;
        }
        line_.receive(std::move(*message));
        return true;
    }

    // Every wait settled exactly once. The events the waits took, in the order the waits
    // began, then those still queued, are every event that arrived, in order.
    void check_the_end() {
        for (const auto& outcome : requests_)
            if (outcome.settled != 1) fault("a request settled " + std::to_string(outcome.settled) + " times");
        if (!requests_.back().failed) fault("a request after the end did not fail");
        std::vector<const object*> taken;
        for (const auto& outcome : event_waits_) {
            if (outcome.settled != 1) fault("an event wait settled " + std::to_string(outcome.settled) + " times");
            if (outcome.object) taken.push_back(&*outcome.object);
        }
        for (const auto& queued : line_.events()) taken.push_back(&queued);
        if (taken.size() != events_.size()) fault("an event was lost or repeated");
        for (std::size_t k = 0; k < taken.size(); ++k)
            if (!fuzz::same_object(*taken[k], events_[k])) fault("events out of order");
    }

    boost::asio::io_context context_;
    ombrixapi::detail::ReplyLine line_;
    std::vector<Outcome> requests_;
    std::vector<Outcome> event_waits_;
    std::vector<object> replies_;  // every reply that arrived, in order
    std::vector<object> events_;   // every event that arrived, in order
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Script().run({reinterpret_cast<const char*>(data), size});
    return 0;
}
