// A client as a value: moved with its connection, and let go of quietly, even by an
// event loop that ends while its tasks wait on it.

#include "client_fixture.hpp"
#include "log_capture.hpp"
#include "ombrixapi/errors.hpp"

#include <boost/asio/detached.hpp>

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

// `task_state` lives as long as the task does.
boost::asio::awaitable<void> wait_on_a_silent_host([[maybe_unused]] std::shared_ptr<int> task_state, std::uint16_t port) {
    ombrixapi::OmbrixRequest client(port, "127.0.0.1");
    co_spawn(co_await boost::asio::this_coro::executor, client.next_event(), boost::asio::detached);
    co_await client.get_connection_status();
}

TEST(EndedEventLoop, LetsGoOfTheTasksThatWaitedOnAClientAndOfTheClient) {
    simhost::SimulatedHostThread host;
    host.call([](simhost::SimulatedHost& h) { h.script("", simhost::Script::silence()); });
    std::weak_ptr<int> task_state;
    {
        boost::asio::io_context context;
        auto state = std::make_shared<int>();
        task_state = state;
        co_spawn(context, wait_on_a_silent_host(std::move(state), host.port()), boost::asio::detached);
        ASSERT_TRUE(testsupport::run_until(
            context, [&] { return host.call([](simhost::SimulatedHost& h) { return h.received_methods().size(); }) == 1; }));
    }
    EXPECT_TRUE(task_state.expired()) << "the waiting task and its client were never freed";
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
