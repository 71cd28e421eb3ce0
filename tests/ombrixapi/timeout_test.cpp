// Bounding a client's operations: with_timeout and the client's deadline.

#include "client_fixture.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/timeout.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/json/serialize.hpp>

namespace {

using namespace std::chrono_literals;
using boost::json::object;
using simhost::Script;
using testsupport::ClientFixture;

using Timeout = ClientFixture;

TEST_F(Timeout, AnErrorReplyStaysThatErrorAndComesAtOnce) {
    // A deadline far beyond the test's own: waiting for it would fail the test rather than
    // turn the refusal into a time-out.
    EXPECT_THROW(run(ombrixapi::with_timeout(*client, client->start_motion("NoSuchModel", "motions/none.motion"), 1h)),
                 ombrixapi::InvalidModelId);
}

TEST_F(Timeout, ARequestStillWaitingAtTheDeadlineFailsAndItsLateReplyIsDropped) {
    host.script("GetLiveParameters", Script::delayed(300ms));
    EXPECT_THROW(run(ombrixapi::with_timeout(*client, client->get_live_parameters(), 20ms)), ombrixapi::TimeoutError);
    // The client stays usable: the late GetLiveParameters reply is not paired with this one.
    const object status = run(client->send_request("GetConnectionStatus"));
    EXPECT_TRUE(status.contains("Established")) << boost::json::serialize(status);
}

boost::asio::awaitable<void> count_time_out(boost::asio::awaitable<ombrixapi::OmbrixRequest::optional_field> operation,
                                            int& time_outs) {
    try {
        co_await std::move(operation);
    } catch (const ombrixapi::TimeoutError&) {
        ++time_outs;
    }
}

TEST_F(Timeout, TheDeadlineCoversEveryRequestOutstandingTogetherAndIsThenSpent) {
    host.script("GetModels", Script::delayed(300ms));
    int time_outs = 0;
    run([&]() -> boost::asio::awaitable<void> {
        using namespace boost::asio::experimental::awaitable_operators;
        client->expires_after(20ms);
        co_await (count_time_out(client->get_models(), time_outs) && count_time_out(client->get_items(), time_outs));
    }());
    EXPECT_EQ(time_outs, 2);
    // A later request waits for its reply however long it takes (here behind the two late
    // replies, which are dropped).
    const object status = run(client->send_request("GetConnectionStatus"));
    EXPECT_TRUE(status.contains("Established")) << boost::json::serialize(status);
}

TEST_F(Timeout, ARemovedDeadlineNeverFires) {
    client->expires_after(20ms);
    client->expires_never();
    host.script("GetConnectionStatus", Script::delayed(100ms));
    EXPECT_NO_THROW(run(client->get_connection_status()));
}

}  // namespace
