// SetLiveParameterValues, which a plugin may send at every frame and the client sends by a
// path of its own (its text in a buffer used again, its reply read where it arrives, a plain
// "Response" without its JSON tree): every kind of reply gives what the path of every other
// operation gives for it, and the requests pair up as any others do.

#include "client_fixture.hpp"
#include "log_capture.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/timeout.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/serialize.hpp>

#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace std::chrono_literals;
using boost::asio::awaitable;
using boost::json::object;
using ombrixapi::LiveParameterValue;
using ombrixapi::OmbrixRequest;
using simhost::Script;
using testsupport::ClientFixture;

using LiveValues = ClientFixture;

// The general path in GivesWhatTheGeneralPathGives writes these three entries out by hand, so a
// change here has to be made there too. The last value is an integer and goes out as 1, not 1.0.
const std::vector<LiveParameterValue> VALUES{{"Axis 0", 0.25}, {"LStickX", 0.25}, {"Button 3", std::int64_t{1}}};

// What a call came to: the Data it returned, or the kind and text of what it threw.
struct Outcome {
    // "Data" for a call that returned, otherwise the typeid name of the exception, whose spelling
    // depends on the compiler.
    std::string kind;
    std::string text;
    // Compares kind and text, so two failures of one type with different messages are different
    // outcomes.
    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Outcome& o) { return out << o.kind << ": " << o.text; }
};

// `reply` is a function because each case is played twice, once for each path, and each needs a
// Script of its own.
struct ReplyCase {
    const char* title;
    std::function<Script()> reply;
    std::string kind;  // what the outcome is, by the name of the test's own types
    // GoogleTest finds this by argument lookup and shows the title instead of the bytes of the
    // struct.
    friend void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.title; }
};

class EveryKindOfReply : public LiveValues, public testing::WithParamInterface<ReplyCase> {
protected:
    // Takes a callable rather than an awaitable, so that an exception thrown while the call is
    // being made is caught as well as one thrown while it runs.
    template <typename Call>
    Outcome outcome_of(Call call) {
        try {
            return {"Data", boost::json::serialize(run(call()))};
        } catch (const std::exception& error) {
            // `error` is a reference to a polymorphic type, so typeid gives the type actually
            // thrown and not std::exception.
            return {typeid(error).name(), error.what()};
        }
    }
};

// The same reply, once to set_live_parameter_values and once to the same request sent with
// send_request, on fresh clients: the same Data or the same failure, and afterwards the same.
TEST_P(EveryKindOfReply, GivesWhatTheGeneralPathGives) {
    const ReplyCase& c = GetParam();
    testsupport::LogCapture log;
    // A model the host shows, so that only a scripted reply refuses it.
    const std::string model(run(client->send_request("GetCurrentModelId")).at("ModelId").as_string());
    // Each path gets its own client, so a connection broken by one cannot affect the other. One
    // reply is scripted for two calls in a row: the first meets it, and the second shows what
    // state it left the client in. The limit of 300 ms is what turns the reply delayed by 600 ms
    // into a TimeoutError.
    const auto both = [&](const std::function<awaitable<object>(OmbrixRequest&)>& send) {
        auto fresh = make_client();
        host.script("SetLiveParameterValues", c.reply());
        const Outcome first = outcome_of([&] { return ombrixapi::with_timeout(*fresh, send(*fresh), 300ms); });
        const Outcome next = outcome_of([&] { return ombrixapi::with_timeout(*fresh, send(*fresh), 300ms); });
        return std::pair{first, next};
    };
    // The parameter `client` hides the fixture's member of the same name, so the request goes out
    // on the fresh client made in `both`.
    const auto fast = both([&](OmbrixRequest& client) { return client.set_live_parameter_values(VALUES, model); });
    const auto general = both([&](OmbrixRequest& client) {
        object data;
        data["LiveParameterValues"] = boost::json::array{object{{"Id", "Axis 0"}, {"Value", 0.25}},
                                                         object{{"Id", "LStickX"}, {"Value", 0.25}},
                                                         object{{"Id", "Button 3"}, {"Value", 1}}};
        // `data` is local to a lambda that is no coroutine and is gone before the returned
        // awaitable runs, so it is moved into the request.
        data["ModelId"] = model;
        return client.send_request("SetLiveParameterValues", std::move(data));
    });
    EXPECT_EQ(fast.first, general.first);
    EXPECT_EQ(fast.second, general.second) << "the request after it";
    // One path is enough for the check of the kind, since the comparison above already ties the
    // other to it.
    const Outcome& seen = fast.first;
    // Turns the compiler's type names into the short names the cases use.
    const std::map<std::string, std::string> kinds{
        {"Data", "Data"},
        {typeid(ombrixapi::APIError).name(), "APIError"},
        {typeid(ombrixapi::InvalidModelId).name(), "InvalidModelId"},
        {typeid(ombrixapi::InvalidInvalidData).name(), "InvalidInvalidData"},
        {typeid(ombrixapi::ReplyFormatError).name(), "ReplyFormatError"},
        {typeid(ombrixapi::WebSocketError).name(), "WebSocketError"},
        {typeid(ombrixapi::CleanCloseError).name(), "CleanCloseError"},
        {typeid(ombrixapi::TimeoutError).name(), "TimeoutError"},
    };
    // A type missing from the map keeps its typeid name, so an unforeseen exception fails here
    // under its own name instead of throwing from at().
    EXPECT_EQ(kinds.count(seen.kind) ? kinds.at(seen.kind) : seen.kind, c.kind) << seen;
}

// The message goes out as it stands, whether or not it is valid JSON; several well-formed replies
// below are sent this way to fix their exact text.
Script text(std::string message) { return Script::garbage(std::move(message)); }

INSTANTIATE_TEST_SUITE_P(
    Replies, EveryKindOfReply,
    testing::Values(
        ReplyCase{"Plain", [] { return Script::delayed(0ms); }, "Data"},
        ReplyCase{"WithData", [] { return text(R"({"Type": "Response", "Data": {"Kept": [1, 2]}})"); }, "Data"},
        ReplyCase{"WithoutData", [] { return text(R"({"Type": "Response"})"); }, "Data"},
        ReplyCase{"NullData", [] { return text(R"({"Type": "Response", "Data": null, "Method": "X"})"); }, "Data"},
        ReplyCase{"DataThatIsAList", [] { return text(R"({"Type": "Response", "Data": [1]})"); }, "ReplyFormatError"},
        ReplyCase{"DataThatIsText", [] { return text(R"({"Type": "Response", "Data": "done"})"); }, "ReplyFormatError"},
        ReplyCase{"TheLastTypeCounts", [] { return text(R"({"Type": "Response", "Type": "Error", "Data": {}})"); },
                  "APIError"},
        ReplyCase{"TheLastDataCounts", [] { return text(R"({"Type": "Response", "Data": {}, "Data": {"A": 1}})"); },
                  "Data"},
        ReplyCase{"EscapedType", [] { return text(R"({"Type": "Respons\u0065", "Data": {}})"); }, "Data"},
        ReplyCase{"InvalidModelId", [] { return Script::error("InvalidModelId"); }, "InvalidModelId"},
        ReplyCase{"InvalidData", [] { return Script::error("InvalidData", object{{"Message", "min > max"}}); },
                  "InvalidInvalidData"},
        ReplyCase{"AnUnknownErrorType", [] { return Script::error("Overheated"); }, "APIError"},
        ReplyCase{"AnErrorWithoutData", [] { return text(R"({"Type": "Error"})"); }, "APIError"},
        ReplyCase{"NotJson", [] { return text(R"({"Type": "Response", "Data": {})"); }, "WebSocketError"},
        ReplyCase{"TrailingText", [] { return text(R"({"Type": "Response", "Data": {}} x)"); }, "WebSocketError"},
        ReplyCase{"NotAnObject", [] { return text(R"(["Response"])"); }, "WebSocketError"},
        ReplyCase{"NestedTooDeeply",
                  [] { return text(R"({"Type": "Response", "Data": {}, "X": )" + std::string(3000, '[') +
                                   std::string(3000, ']') + "}"); },
                  "WebSocketError"},
        ReplyCase{"ClosedCleanly", [] { return Script::close(); }, "CleanCloseError"},
        ReplyCase{"Dropped", [] { return Script::drop(); }, "WebSocketError"},
        ReplyCase{"TooLate", [] { return Script::delayed(600ms); }, "TimeoutError"}),
    [](const auto& info) { return info.param.title; });

// Seven entries are sent first and one afterwards, so any remainder of the longer text would show
// behind the shorter one.
TEST_F(LiveValues, WritesEachRequestExactlyIntoTheBufferOfTheOneBefore) {
    // Values that are easily confused stand side by side: the integer 1 against 1.0, and -0.0
    // against 0.0, which compare equal but must be written differently.
    const std::vector<LiveParameterValue> longer{{"A", 0.1},       {"B", 0.1},         {"C", std::int64_t{1}},
                                                 {"D", std::int64_t{1}}, {"E", 1.0}, {"F", -0.0}, {"G", 0.0}};
    // This is 2 to the power of -15, small enough to be written with an exponent, which has to
    // keep two digits: e-05.
    const std::vector<LiveParameterValue> shorter{{"A", 3.0517578125e-05}};
    // No model is given, which the text must show as "ModelId": null.
    run(client->set_live_parameter_values(longer));
    EXPECT_EQ(last_request_text(),
              R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "SetLiveParameterValues", "Data": {"LiveParameterValues": [)"
              R"({"Id": "A", "Value": 0.1}, {"Id": "B", "Value": 0.1}, {"Id": "C", "Value": 1}, {"Id": "D", "Value": 1}, )"
              R"({"Id": "E", "Value": 1.0}, {"Id": "F", "Value": -0.0}, {"Id": "G", "Value": 0.0}], "ModelId": null}})");
    // Has to follow the check above, because this request becomes the last one the host received.
    const std::string model(run(client->send_request("GetCurrentModelId")).at("ModelId").as_string());
    run(client->set_live_parameter_values(shorter, model));
    EXPECT_EQ(last_request_text(),
              R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "SetLiveParameterValues", "Data": {"LiveParameterValues": [)"
              R"({"Id": "A", "Value": 3.0517578125e-05}], "ModelId": ")" + model + R"("}})");
}

TEST_F(LiveValues, PairsWithOtherRequestsEventsAndRepliesForNobody) {
    // An event before its reply waits in the queue; a reply for no request goes to the next
    // one, whatever it is; two at once pair in order.
    host.script("SetLiveParameterValues", Script::delayed(100ms));
    // The lambda is called where it stands. Its captures live in the closure, not in the
    // coroutine, and the closure lasts until the end of this statement, by which time run() has
    // the result. Keeping the awaitable to run it later would leave the captures dangling.
    run([&]() -> awaitable<void> {
        using namespace boost::asio::experimental::awaitable_operators;
        // The event is sent after 20 ms and the reply after 100 ms, so the event arrives while the
        // request is still waiting. The && ends only when both sides have.
        co_await (client->set_live_parameter_values(VALUES) && [&]() -> awaitable<void> {
            boost::asio::steady_timer timer(context, 20ms);
            co_await timer.async_wait(boost::asio::use_awaitable);
            host.send_event("SomethingHappened", object{{"N", 1}});
        }());
    }());
    ASSERT_EQ(client->event_queue().size(), 1u);
    EXPECT_EQ(client->event_queue().front().at("Method"), "SomethingHappened");

    host.send_text_to_all(R"({"Type": "Response", "Data": {"Unclaimed": true}})");
    ASSERT_TRUE(testsupport::run_until(context, [&] { return host.received().size() == 1; }));
    EXPECT_TRUE(run(client->set_live_parameter_values(VALUES)).contains("Unclaimed"));

    // Scripts for one method are used in the order they were added, so the earlier request should
    // get "First" and the later one "Second".
    host.script("SetLiveParameterValues", Script::raw_reply(object{{"Type", "Response"}, {"Data", object{{"First", 1}}}}));
    host.script("SetLiveParameterValues", Script::raw_reply(object{{"Type", "Response"}, {"Data", object{{"Second", 2}}}}));
    // Filled through references by the two coroutines below, and read only after run() has
    // returned.
    object first;
    object second;
    run([&]() -> awaitable<void> {
        using namespace boost::asio::experimental::awaitable_operators;
        co_await ([&]() -> awaitable<void> { first = co_await client->set_live_parameter_values(VALUES); }() &&
                  [&]() -> awaitable<void> { second = co_await client->set_live_parameter_values(VALUES); }());
    }());
    EXPECT_TRUE(first.contains("First"));
    EXPECT_TRUE(second.contains("Second"));
    // An ordinary operation on the same connection shows that the pairing is still in step.
    EXPECT_NO_THROW(run(client->get_connection_status()));
}

TEST_F(LiveValues, OneGivenUpKeepsItsPlaceAndItsLateReplyGoesNowhere) {
    // The reply comes 250 ms after the timer below has given the request up.
    host.script("SetLiveParameterValues", Script::delayed(300ms));
    const bool cancelled = run([&]() -> awaitable<bool> {
        using namespace boost::asio::experimental::awaitable_operators;
        boost::asio::steady_timer timer(context, 50ms);
        // The || cancels the side that has not finished; index 1 means the timer won.
        auto first = co_await (client->set_live_parameter_values(VALUES) || timer.async_wait(boost::asio::use_awaitable));
        co_return first.index() == 1;
    }());
    // Had the reply won, no request would have been given up and the rest would prove nothing.
    ASSERT_TRUE(cancelled);
    // This request goes out while the first one's reply is still due. The late reply arrives ahead
    // of "Mine" and has to be dropped in the first request's place; if it were handed to this
    // request, "Mine" would be absent.
    host.script("SetLiveParameterValues", Script::raw_reply(object{{"Type", "Response"}, {"Data", object{{"Mine", 1}}}}));
    EXPECT_TRUE(run(client->set_live_parameter_values(VALUES)).contains("Mine"));
}

TEST_F(LiveValues, LogsRequestAndReplyWhenDebugging) {
    testsupport::LogCapture log;
    // The fixture's own client is made without debugging, so a second one is needed to get these
    // lines.
    auto debugging = make_client(true);
    run(debugging->set_live_parameter_values(VALUES));
    // Only the head of each line is compared: the request up to its first Id, the reply up to its
    // opening brace.
    EXPECT_TRUE(log.contains_prefix(
        R"(Sending request: {"oSPlugin": "1.0.1", "Type": "Request", "Method": "SetLiveParameterValues", "Data": {"LiveParameterValues": [{"Id": "Axis 0")"));
    EXPECT_TRUE(log.contains_prefix(R"(Received response: {)")) << "the reply's whole text";
}

}  // namespace
