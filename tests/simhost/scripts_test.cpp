// Reply order and scripting of the simulated host: replies held back by DelayTest or a
// script keep later replies behind them, and each scripted misbehaviour reaches the
// client as the failure it stands for.

#include "host_and_client.hpp"
#include "log_capture.hpp"

#include "ombrixapi/errors.hpp"
#include "ombrixapi/probe.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <gtest/gtest.h>

namespace {

using boost::asio::awaitable;
using boost::json::object;
using simhost::Script;
using namespace simhost_test;
using namespace std::chrono_literals;

// Starts `operation` on its own; `finished` receives `index` when it ends, either way.
template <typename T>
void start(HostAndClient& setup, awaitable<T> operation, std::vector<int>& finished, int index) {
    boost::asio::co_spawn(setup.context, std::move(operation), [&finished, index](std::exception_ptr, auto&&...) {
        finished.push_back(index);
    });
}

// The failure of a request, or "none".
template <typename T>
std::exception_ptr failure_of(HostAndClient& setup, awaitable<T> operation) {
    try {
        setup.run(std::move(operation));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

template <typename Kind>
bool is(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const Kind&) {
        return true;
    } catch (...) {
    }
    return false;
}

TEST(SimHostReplyOrder, DelayTestHoldsItsReplyAndLaterRepliesWaitBehindIt) {
    HostAndClient setup;
    std::vector<int> finished;
    const auto began = std::chrono::steady_clock::now();
    start(setup, setup.client.delay_test(300), finished, 0);
    start(setup, setup.client.delay_test(100), finished, 1);
    start(setup, setup.client.get_connection_status(), finished, 2);
    start(setup, setup.client.delay_test(0), finished, 3);
    ASSERT_TRUE(testsupport::run_until(setup.context, [&] { return finished.size() == 4; }));
    EXPECT_EQ(finished, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_GE(std::chrono::steady_clock::now() - began, 400ms);
    EXPECT_EQ(setup.last_request(), request_text("DelayTest", R"({"Delay": 0})"));
}

TEST(SimHostReplyOrder, PipelinedRequestsGetTheirOwnReplies) {
    HostAndClient setup;
    setup.host.script("GetCurrentSceneId", Script::delayed(150ms));
    std::optional<object> scene, model, delayed;
    boost::asio::co_spawn(setup.context, setup.client.send_request("GetCurrentSceneId"),
                          [&](std::exception_ptr, object data) { scene = std::move(data); });
    boost::asio::co_spawn(setup.context, setup.client.send_request("GetCurrentModelId"),
                          [&](std::exception_ptr, object data) { model = std::move(data); });
    boost::asio::co_spawn(setup.context, setup.client.send_request("DelayTest", ombrixapi::object_of("Delay", 50)),
                          [&](std::exception_ptr, object data) { delayed = std::move(data); });
    ASSERT_TRUE(testsupport::run_until(setup.context, [&] { return scene && model && delayed; }));
    EXPECT_EQ(*scene, object_from(R"({"SceneId": "scene-main"})"));
    EXPECT_EQ(*model, object_from(R"({"ModelId": "model-aster"})"));
    EXPECT_EQ(*delayed, object{});
}

TEST(SimHostScripts, ScriptsApplyToTheirMethodOnceEachInOrder) {
    HostAndClient setup;
    auto& client = setup.client;
    setup.host.script("GetModels", Script::error("InvalidModelPath", {{"ModelPath", "first"}}));
    setup.host.script("GetModels", Script::raw_reply(reply_with({{"Models", "second"}})));
    setup.host.script("", Script::error("NoSuchErrorType", {{"Why", "any method"}}));

    try {
        setup.run(client.get_scenes());
        ADD_FAILURE() << "the script for any method was not used";
    } catch (const ombrixapi::APIError& error) {
        EXPECT_EQ(std::string(error.what()), R"(API Error : {"ErrorType": "NoSuchErrorType", "Why": "any method"})");
    }
    try {
        setup.run(client.get_models());
        ADD_FAILURE() << "the first GetModels script was not used";
    } catch (const ombrixapi::InvalidModelPath& error) {
        EXPECT_EQ(std::string(error.what()), "API Request Error - Invalid Model Path : first");
    }
    EXPECT_EQ(setup.run(client.get_models()), boost::json::value("second"));
    EXPECT_TRUE(setup.run(client.get_models())->is_array());
}

TEST(SimHostScripts, AnUnansweredRequestTakesTheNextReply) {
    HostAndClient setup;
    setup.host.script("GetCurrentSceneId", Script::silence());
    std::optional<object> silenced, answered;
    boost::asio::co_spawn(setup.context, setup.client.send_request("GetCurrentSceneId"),
                          [&](std::exception_ptr, object data) { silenced = std::move(data); });
    boost::asio::co_spawn(setup.context, setup.client.send_request("DelayTest", ombrixapi::object_of("Delay", 0)),
                          [&](std::exception_ptr, object data) { answered = std::move(data); });
    ASSERT_TRUE(testsupport::run_until(setup.context, [&] { return silenced.has_value(); }));
    EXPECT_EQ(*silenced, object{});  // the DelayTest reply, paired by order
    EXPECT_FALSE(answered.has_value());
}

TEST(SimHostScripts, CloseDropAndGarbageEndTheConnectionAsTheyShould) {
    {
        HostAndClient setup;
        setup.host.script("GetModels", Script::close());
        EXPECT_TRUE(is<ombrixapi::CleanCloseError>(failure_of(setup, setup.client.get_models())));
        EXPECT_TRUE(is<ombrixapi::CleanCloseError>(failure_of(setup, setup.client.get_items())));
        EXPECT_TRUE(testsupport::run_until(setup.context, [&] { return setup.host.open_connections() == 0; }));
    }
    {
        HostAndClient setup;
        setup.run(setup.client.get_scenes());
        setup.host.script("GetModels", Script::drop());
        const auto failure = failure_of(setup, setup.client.get_models());
        EXPECT_TRUE(is<ombrixapi::TransportError>(failure));
        EXPECT_FALSE(is<ombrixapi::CleanCloseError>(failure));
    }
    {
        testsupport::LogCapture log;
        HostAndClient setup;
        setup.host.script("GetModels", Script::garbage("this is not JSON"));
        EXPECT_TRUE(is<ombrixapi::WebSocketError>(failure_of(setup, setup.client.get_models())));
        EXPECT_TRUE(log.contains_prefix("Error in response_handler: message is not JSON"));
    }
}

TEST(SimHostScripts, EventsReachEveryConnectionBetweenReplies) {
    HostAndClient setup;
    auto second = setup.new_client();
    setup.run(second->get_scenes());
    setup.host.script("GetModels", Script::delayed(100ms));
    std::optional<object> reply;
    boost::asio::co_spawn(setup.context, setup.client.send_request("GetModels"),
                          [&](std::exception_ptr, object data) { reply = std::move(data); });
    ASSERT_TRUE(testsupport::run_until(setup.context, [&] { return setup.host.received().size() == 2; }));
    setup.host.send_event("ModelMoved", {{"ModelId", "model-aster"}});
    ASSERT_TRUE(testsupport::run_until(setup.context, [&] { return reply.has_value(); }));
    EXPECT_TRUE(reply->at("Models").is_array());
    const object event = object_from(R"({"Type": "Event", "Method": "ModelMoved", "Data": {"ModelId": "model-aster"}})");
    EXPECT_EQ(setup.client.event_queue(), std::deque<object>{event});
    ASSERT_TRUE(testsupport::run_until(setup.context, [&] { return !second->event_queue().empty(); }));
    EXPECT_EQ(second->event_queue(), std::deque<object>{event});
}

TEST(SimHostScripts, AcceptsItsUriWithAndWithoutTheTrailingSlash) {
    HostAndClient setup;
    const std::string uri = "ws://127.0.0.1:" + std::to_string(setup.host.port());
    int opened = 0;
    setup.run(ombrixapi::probe_websocket(uri, [&] { ++opened; }));
    setup.run(ombrixapi::probe_websocket(uri + "/", [&] { ++opened; }));
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(testsupport::run_until(setup.context, [&] { return setup.host.open_connections() == 0; }));
}

TEST(SimHostScripts, CommandsForAllConnections) {
    HostAndClient setup;
    auto second = setup.new_client();
    setup.run(setup.client.get_scenes());
    setup.run(second->get_scenes());
    EXPECT_EQ(setup.host.open_connections(), 2u);

    setup.host.close_all_cleanly();
    ASSERT_TRUE(testsupport::run_until(setup.context, [&] { return setup.host.open_connections() == 0; }));
    EXPECT_TRUE(is<ombrixapi::CleanCloseError>(failure_of(setup, setup.client.get_scenes())));
    EXPECT_TRUE(is<ombrixapi::CleanCloseError>(failure_of(setup, second->get_scenes())));

    ombrixapi::OmbrixRequest third(setup.host.port(), "127.0.0.1");
    setup.run(third.get_scenes());
    setup.host.drop_all();
    const auto dropped = failure_of(setup, third.get_scenes());
    EXPECT_TRUE(is<ombrixapi::TransportError>(dropped));
    EXPECT_FALSE(is<ombrixapi::CleanCloseError>(dropped));

    testsupport::LogCapture log;
    ombrixapi::OmbrixRequest fourth(setup.host.port(), "127.0.0.1");
    setup.run(fourth.get_scenes());
    setup.host.send_text_to_all("[1, 2]");
    EXPECT_TRUE(is<ombrixapi::WebSocketError>(failure_of(setup, fourth.get_scenes())));
    EXPECT_TRUE(log.contains("Error in response_handler: message is not a JSON object: [1, 2]"));

    setup.host.stop();
    ombrixapi::OmbrixRequest late(setup.host.port(), "127.0.0.1");
    EXPECT_TRUE(is<ombrixapi::NetworkError>(failure_of(setup, late.get_scenes())));
}

}  // namespace
