// Host events awaited as they come, also by a handler that itself awaits a request.

#include "client_fixture.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/timeout.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace {

using namespace std::chrono_literals;
using boost::asio::awaitable;
using boost::json::object;
using testsupport::ClientFixture;

using NextEvent = ClientFixture;

std::string method_of(const object& event) { return std::string(event.at("Method").as_string()); }

TEST_F(NextEvent, TakesQueuedEventsFirstThenWaitsForTheNextOne) {
    run(client->get_connection_status());
    host.send_event("First");
    ASSERT_TRUE(testsupport::run_until(context, [&] { return client->event_queue().size() == 1; }));

    const auto methods = run([&]() -> awaitable<std::vector<std::string>> {
        std::vector<std::string> seen;
        seen.push_back(method_of(co_await client->next_event()));
        boost::asio::steady_timer later(context, 20ms);
        later.async_wait([&](boost::system::error_code) { host.send_event("Second", object{{"N", 2}}); });
        seen.push_back(method_of(co_await client->next_event()));
        co_return seen;
    }());
    EXPECT_EQ(methods, (std::vector<std::string>{"First", "Second"}));
    EXPECT_TRUE(client->event_queue().empty());
}

TEST_F(NextEvent, AHandlerMayAwaitARequestWhileLaterEventsArrive) {
    run(client->get_connection_status());
    // The reply is held back so that the next event comes while the handler waits for it.
    host.script("GetCurrentModelId", simhost::Script::delayed(500ms));
    host.send_event("First");

    std::vector<std::string> handled;
    bool finished = false;
    boost::asio::co_spawn(
        context,
        [&]() -> awaitable<void> {
            handled.push_back(method_of(co_await client->next_event()));
            handled.push_back(std::string((co_await client->get_current_model_id())->as_string()));
            handled.push_back(method_of(co_await client->next_event()));
        },
        [&](std::exception_ptr failure) {
            EXPECT_FALSE(failure);
            finished = true;
        });
    ASSERT_TRUE(testsupport::run_until(context, [&] { return host.received_methods().back() == "GetCurrentModelId"; }));
    host.send_event("Second");

    ASSERT_TRUE(testsupport::run_until(context, [&] { return finished; })) << "the handler is stuck";
    EXPECT_EQ(handled, (std::vector<std::string>{"First", "model-aster", "Second"}));
}

TEST_F(NextEvent, EndsWithTheConnectionsFailure) {
    run(client->get_connection_status());
    host.send_event("Last");
    host.close_all_cleanly();
    EXPECT_EQ(method_of(run(client->next_event())), "Last") << "an event that came before the end is still handed out";
    EXPECT_THROW(run(client->next_event()), ombrixapi::CleanCloseError);
}

TEST_F(NextEvent, FailsAtTheDeadlineWhenNoEventComes) {
    run(client->get_connection_status());
    EXPECT_THROW(run(ombrixapi::with_timeout(*client, client->next_event(), 20ms)), ombrixapi::TimeoutError);
    // The wait that gave up takes no event away from the next one.
    host.send_event("Later");
    EXPECT_EQ(method_of(run(client->next_event())), "Later");
}

}  // namespace
