// The request channel against the simulated host on loopback: opening, the exact request
// text, reply pairing by order, events, the reader's end, and transport failures.

#include "client_fixture.hpp"
#include "log_capture.hpp"
#include "ombrixapi/errors.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace {

using namespace std::chrono_literals;
using boost::asio::awaitable;
using boost::json::object;
using ombrixapi::OmbrixRequest;
using simhost::Script;
using testsupport::ClientFixture;

using RequestChannel = ClientFixture;

TEST_F(RequestChannel, OpensOnTheFirstRequestAndReusesTheConnection) {
    const OmbrixRequest defaults;
    EXPECT_EQ(defaults.uri(), "ws://localhost:22022/");
    EXPECT_EQ(defaults.port(), 22022);
    EXPECT_FALSE(defaults.has_websocket());

    EXPECT_FALSE(client->has_websocket());
    run(client->get_connection_status());
    EXPECT_TRUE(client->has_websocket());
    run(client->get_connection_status());
    ASSERT_EQ(host.received().size(), 2u);
    EXPECT_EQ(host.received()[0].connection, host.received()[1].connection);
    EXPECT_EQ(host.open_connections(), 1u);
}

TEST_F(RequestChannel, WritesTheRequestTextExactly) {
    run(client->get_connection_status());
    EXPECT_EQ(last_request_text(), R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "GetConnectionStatus", "Data": {}})");
    run(client->send_request("DelayTest", object{{"Delay", 0}, {"Note", "caf\u00e9 \U0001F600"}}));
    EXPECT_EQ(last_request_text(),
              R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "DelayTest", "Data": {"Delay": 0, "Note": "caf\u00e9 \ud83d\ude00"}})");
}

TEST_F(RequestChannel, PairsRepliesByOrderAlone) {
    // Each reply carries what the *other* request asks for: pairing must follow order,
    // not content.
    host.script("GetConnectionStatus",
                Script::raw_reply(object{{"Type", "Response"}, {"Data", object{{"LiveParameters", boost::json::array{1}}}}}));
    host.script("GetLiveParameters",
                Script::raw_reply(object{{"Type", "Response"}, {"Data", object{{"Enabled", true}, {"Established", true}}}}));
    host.script("GetConnectionStatus", Script::delayed(100ms));

    ombrixapi::ConnectionStatus status{true, true};
    std::optional<boost::json::value> parameters = boost::json::value("unset");
    run([&]() -> awaitable<void> {
        using namespace boost::asio::experimental::awaitable_operators;
        co_await (
            [&]() -> awaitable<void> { status = co_await client->get_connection_status(); }() &&
            [&]() -> awaitable<void> { parameters = co_await client->get_live_parameters(); }());
    }());
    EXPECT_EQ(status, (ombrixapi::ConnectionStatus{false, false}));
    EXPECT_EQ(parameters, std::nullopt);

    // The third request (delayed reply) and a fourth sent right behind it still pair up.
    object delayed;
    object live;
    run([&]() -> awaitable<void> {
        using namespace boost::asio::experimental::awaitable_operators;
        co_await ([&]() -> awaitable<void> { delayed = co_await client->send_request("GetConnectionStatus"); }() &&
                  [&]() -> awaitable<void> { live = co_await client->send_request("GetLiveParameters"); }());
    }());
    EXPECT_TRUE(delayed.contains("Established")) << boost::json::serialize(delayed);
    EXPECT_TRUE(live.contains("LiveParameters")) << boost::json::serialize(live);
}

TEST_F(RequestChannel, KeepsEventsApartFromReplies) {
    testsupport::LogCapture log;
    host.script("DelayTest", Script::delayed(200ms));
    run([&]() -> awaitable<void> {
        using namespace boost::asio::experimental::awaitable_operators;
        co_await (client->delay_test(0) && [&]() -> awaitable<void> {
            boost::asio::steady_timer timer(context, 50ms);
            co_await timer.async_wait(boost::asio::use_awaitable);
            host.send_event("SomethingHappened", object{{"N", 1}});
            host.send_text_to_all(R"({"Type": "Gossip", "Data": {}})");
            host.send_text_to_all(R"({"Data": {}})");
        }());
    }());
    ASSERT_EQ(client->event_queue().size(), 1u);
    EXPECT_EQ(client->event_queue().front().at("Method"), "SomethingHappened");
    EXPECT_TRUE(log.contains(R"(Unknown message type: {"Type": "Gossip", "Data": {}})"));
    EXPECT_TRUE(log.contains(R"(Unknown message type: {"Data": {}})"));
    // The reader went on: the next request is answered.
    EXPECT_NO_THROW(run(client->get_connection_status()));
}

TEST_F(RequestChannel, HandsAnUnclaimedReplyToTheNextRequest) {
    run(client->get_connection_status());
    host.send_text_to_all(R"({"Type": "Response", "Data": {"Unclaimed": true}})");
    ASSERT_TRUE(testsupport::run_until(context, [&] { return host.received().size() == 1; }));
    const object first = run(client->send_request("GetConnectionStatus"));
    EXPECT_TRUE(first.contains("Unclaimed")) << boost::json::serialize(first);
    const object second = run(client->send_request("GetConnectionStatus"));
    EXPECT_TRUE(second.contains("Established"));
}

TEST_F(RequestChannel, ReadsRepliesWithoutDataAndRejectsNonObjectData) {
    host.script("GetLiveParameters", Script::raw_reply(object{{"Type", "Response"}}));
    EXPECT_EQ(run(client->send_request("GetLiveParameters")), object{});

    host.script("GetLiveParameters", Script::raw_reply(object{{"Type", "Error"}}));
    try {
        run(client->send_request("GetLiveParameters"));
        FAIL() << "no error raised";
    } catch (const ombrixapi::APIError& error) {
        EXPECT_EQ(typeid(error), typeid(ombrixapi::APIError));
        EXPECT_STREQ(error.what(), "API Error");
    }

    host.script("GetLiveParameters", Script::raw_reply(object{{"Type", "Response"}, {"Data", boost::json::array{1}}}));
    EXPECT_THROW(run(client->send_request("GetLiveParameters")), ombrixapi::ReplyFormatError);
    // That reply was taken from the line: the next request gets its own.
    EXPECT_TRUE(run(client->send_request("GetConnectionStatus")).contains("Established"));
}

TEST_F(RequestChannel, RaisesTheErrorKindOfAnErrorReply) {
    try {
        run(client->establish_connection("vORivaver", "not-a-token"));
        FAIL() << "no error raised";
    } catch (const ombrixapi::InvalidToken& error) {
        EXPECT_STREQ(error.what(), "API Request Error - Invalid Token");
    }
    EXPECT_THROW(run(client->send_request("NoSuchMethod")), ombrixapi::InvalidMethod);
}

TEST_F(RequestChannel, FailsWaitingAndLaterRequestsWhenTheReaderEnds) {
    const std::vector<std::pair<std::string, std::string>> bad_messages = {
        {"not JSON", "this is not json"},
        {"a JSON array", R"([{"Type": "Response", "Data": {}}])"},
    };
    for (const auto& [what, text] : bad_messages) {
        testsupport::LogCapture log;
        auto fresh = make_client();
        host.script("GetConnectionStatus", Script::garbage(text));
        EXPECT_THROW(run(fresh->get_connection_status()), ombrixapi::WebSocketError) << what;
        EXPECT_TRUE(log.contains_prefix("Error in response_handler: ")) << what;
        EXPECT_THROW(run(fresh->get_connection_status()), ombrixapi::WebSocketError) << what;
    }
}

TEST_F(RequestChannel, ClassifiesTransportFailures) {
    // Nothing listens: refused, and the client stays new so it may try again.
    {
        boost::asio::ip::tcp::acceptor probe(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
        const auto closed_port = probe.local_endpoint().port();
        probe.close();
        OmbrixRequest refused(closed_port, "127.0.0.1");
        EXPECT_THROW(run(refused.get_connection_status()), ombrixapi::NetworkError);
        EXPECT_FALSE(refused.has_websocket());
    }
    // The host closes normally instead of answering.
    {
        auto fresh = make_client();
        host.script("GetConnectionStatus", Script::close());
        EXPECT_THROW(run(fresh->get_connection_status()), ombrixapi::CleanCloseError);
        EXPECT_THROW(run(fresh->get_connection_status()), ombrixapi::CleanCloseError);
        EXPECT_EQ(host.received().size(), 1u) << "no request goes out on a closed connection";
    }
    // The host drops TCP without a closing handshake.
    {
        auto fresh = make_client();
        host.script("GetConnectionStatus", Script::drop());
        EXPECT_THROW(run(fresh->get_connection_status()), ombrixapi::WebSocketError);
    }
    // The client closes; the host answers the close normally.
    {
        auto fresh = make_client();
        run(fresh->close_connection());  // never opened: nothing happens
        EXPECT_FALSE(fresh->has_websocket());
        run(fresh->get_connection_status());
        run(fresh->close_connection());
        EXPECT_THROW(run(fresh->get_connection_status()), ombrixapi::CleanCloseError);
        run(fresh->close_connection());  // already closed: nothing happens
    }
}

TEST_F(RequestChannel, ALateReplyNeverReachesALaterRequest) {
    host.script("GetLiveParameters", Script::delayed(300ms));
    const bool timed_out = run([&]() -> awaitable<bool> {
        using namespace boost::asio::experimental::awaitable_operators;
        boost::asio::steady_timer timer(context, 50ms);
        auto first = co_await (client->get_live_parameters() || timer.async_wait(boost::asio::use_awaitable));
        co_return first.index() == 1;
    }());
    ASSERT_TRUE(timed_out);
    const object status = run(client->send_request("GetConnectionStatus"));
    EXPECT_TRUE(status.contains("Established")) << "the abandoned GetLiveParameters reply was paired with GetConnectionStatus";
}

TEST_F(RequestChannel, MasksTokensInDebugLines) {
    testsupport::LogCapture log;
    auto debugging = make_client(true);
    const auto token = run(debugging->register_plugin("Masked"));
    ASSERT_TRUE(token.has_value());
    run(debugging->establish_connection("Masked", *token));
    ASSERT_GE(log.lines().size(), 4u);
    for (const auto& line : log.lines()) EXPECT_EQ(line.find(*token), std::string::npos) << line;
    EXPECT_TRUE(log.contains_prefix("Sending request: {\"oSPlugin\": \"1.0.1\", \"Type\": \"Request\", \"Method\": \"RegisterPlugin\""));
    EXPECT_TRUE(log.contains_prefix("Received response: "));
}

}  // namespace
