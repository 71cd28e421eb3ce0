// A client as a value: moved with its connection, and let go of quietly.

#include "client_fixture.hpp"
#include "log_capture.hpp"
#include "ombrixapi/errors.hpp"

namespace {

using testsupport::ClientFixture;

using ClientLifetime = ClientFixture;

TEST_F(ClientLifetime, AMovedClientKeepsItsConnection) {
    run(client->get_connection_status());
    ombrixapi::OmbrixRequest moved = std::move(*client);
    EXPECT_TRUE(moved.has_websocket());
    run(moved.get_connection_status());
    ASSERT_EQ(host.received().size(), 2u);
    EXPECT_EQ(host.received()[0].connection, host.received()[1].connection);

    ombrixapi::OmbrixRequest replaced(host.port(), "127.0.0.1");
    run(replaced.get_connection_status());
    replaced = std::move(moved);  // the connection `replaced` had is cut
    ASSERT_TRUE(testsupport::run_until(context, [&] { return host.open_connections() == 1; }));
    run(replaced.get_connection_status());
}

TEST_F(ClientLifetime, TellsWhyItsConnectionEndedWithoutSendingAnything) {
    EXPECT_FALSE(client->connection_failure()) << "not opened yet";
    run(client->get_connection_status());
    EXPECT_FALSE(client->connection_failure());
    host.drop_all();
    ASSERT_TRUE(testsupport::run_until(context, [&] { return client->connection_failure() != nullptr; }));
    EXPECT_THROW(std::rethrow_exception(client->connection_failure()), ombrixapi::WebSocketError);
}

TEST_F(ClientLifetime, ADroppedClientEndsItsConnectionWithoutALogLine) {
    testsupport::LogCapture log;
    run(client->get_connection_status());
    client.reset();
    ASSERT_TRUE(testsupport::run_until(context, [&] { return host.open_connections() == 0; }));
    context.poll();
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
