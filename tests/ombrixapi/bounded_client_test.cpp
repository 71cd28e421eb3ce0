// What bounds a client whatever the host does: queues of unread events and of replies for
// no request, a closing handshake the host never answers, and a port that cannot be.

#include "client_fixture.hpp"
#include "log_capture.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/printable_text.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <stdexcept>
#include <string>

namespace {

using namespace std::chrono_literals;
using ombrixapi::OmbrixRequest;
using simhost::Script;
using testsupport::ClientFixture;

class BoundedClient : public ClientFixture {
protected:
    // The message of the failure `task` ends with; empty when it succeeds.
    template <typename T>
    std::string failure_of(boost::asio::awaitable<T> task) {
        try {
            run(std::move(task));
        } catch (const std::exception& failure) {
            return failure.what();
        }
        return {};
    }
};

TEST(BoundedClientPort, RefusesAPortOutsideOneTo65535) {
    for (const int port : {0, -1, 65536, 70000})
        EXPECT_THROW(OmbrixRequest client(port), std::invalid_argument) << port;
    EXPECT_EQ(OmbrixRequest(1).uri(), "ws://localhost:1/");
    EXPECT_EQ(OmbrixRequest(65535).uri(), "ws://localhost:65535/");
}

TEST_F(BoundedClient, FailsTheConnectionWhenEventsPileUpUnread) {
    testsupport::LogCapture log;
    run(client->get_connection_status());
    for (std::size_t i = 0; i <= ombrixapi::MAX_UNREAD_EVENTS; ++i) host.send_event("Flood");
    // The reply comes after every event: by then the queue has overflowed.
    try {
        run(client->get_connection_status());
        ADD_FAILURE() << "a request succeeded after the events overflowed";
    } catch (const ombrixapi::WebSocketError& failure) {
        EXPECT_NE(std::string(failure.what()).find("events"), std::string::npos) << failure.what();
    }
    EXPECT_EQ(client->event_queue().size(), ombrixapi::MAX_UNREAD_EVENTS);
    EXPECT_THROW(run(client->get_connection_status()), ombrixapi::WebSocketError);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Error in response_handler: more than 10000 events arrived unread"});
}

// A host may send a message of megabytes; a log line carries at most 4 KiB of it.
TEST_F(BoundedClient, LogsAtMostFourKibibytesOfAHostMessage) {
    const std::string megabyte_text(1 << 20, 'x');
    const std::string unknown_type = R"({"Type": "Gossip", "Text": ")" + megabyte_text + R"("})";
    const std::string not_an_object = R"([")" + megabyte_text + R"("])";
    const std::string long_reply = R"({"Type": "Response", "Data": {"Text": ")" + megabyte_text + R"("}})";
    const auto expect_bounded = [](const std::string& line, const std::string& prefix) {
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line.substr(0, 80);
        EXPECT_LE(line.size(), prefix.size() + ombrixapi::LOGGED_TEXT_LIMIT + 40) << prefix;
        EXPECT_TRUE(line.ends_with(" more bytes)")) << line.substr(line.size() - std::min<std::size_t>(line.size(), 40));
    };

    testsupport::LogCapture log;
    auto debugging = make_client(true);
    run(debugging->get_connection_status());
    host.send_text_to_all(unknown_type);
    host.script("GetConnectionStatus", Script::garbage(long_reply));
    run(debugging->get_connection_status());
    host.script("GetConnectionStatus", Script::garbage(not_an_object));
    EXPECT_THROW(run(debugging->get_connection_status()), ombrixapi::WebSocketError);

    std::vector<std::string> host_lines;
    for (const auto& line : log.lines())
        if (!line.starts_with("Sending request: ")) host_lines.push_back(line);
    ASSERT_EQ(host_lines.size(), 4u);
    EXPECT_TRUE(host_lines[0].starts_with("Received response: ")) << host_lines[0];
    expect_bounded(host_lines[1], "Unknown message type: ");
    expect_bounded(host_lines[2], "Received response: ");
    expect_bounded(host_lines[3], "Error in response_handler: message is not a JSON object: ");
}

TEST_F(BoundedClient, FailsTheConnectionWhenRepliesArriveForNoRequest) {
    run(client->get_connection_status());
    for (std::size_t i = 0; i <= ombrixapi::MAX_STRAY_REPLIES; ++i) host.send_text_to_all(R"({"Type": "Response", "Data": {}})");
    host.send_event("After");
    // The event comes after every stray reply: by then the line has overflowed.
    const std::string failure = failure_of(client->next_event());
    EXPECT_NE(failure.find("replies"), std::string::npos) << failure;
    EXPECT_THROW(run(client->get_connection_status()), ombrixapi::WebSocketError);
}

TEST_F(BoundedClient, AClosingHandshakeTheHostNeverAnswersReportsTheTimeOut) {
    // The host answers nothing and, with enough requests waiting, stops reading: the close
    // frame stays unread.
    host.script("", Script::delayed(1h));
    for (int i = 0; i < 70; ++i) {
        boost::asio::co_spawn(context, client->get_connection_status(), [](std::exception_ptr, auto) {});
    }
    ASSERT_TRUE(testsupport::run_until(context, [&] { return host.received().size() >= 65; }));
    const std::string failure = failure_of(client->close_connection());
    EXPECT_NE(failure.find("timeout"), std::string::npos) << failure;
    EXPECT_EQ(failure.find("Operation canceled"), std::string::npos) << failure;
}

}  // namespace
