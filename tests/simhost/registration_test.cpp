// Registration with the simulated host: tokens, refused tokens, the three ways the user
// enables a plugin with the event that tells of it, and the recorded plugin path.

#include "host_and_client.hpp"

#include "ombrixapi/errors.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using boost::json::object;
using ombrixapi::ConnectionStatus;
using simhost::EnableMode;
using namespace simhost_test;

constexpr const char* NAME = "vORivaver";

// Starts from quiet_options() and overrides only the two enabling fields. The delay defaults to
// zero, so tests of the other modes can leave it out.
simhost::HostOptions options_with(EnableMode mode, std::chrono::milliseconds delay = {}) {
    auto options = quiet_options();
    options.enable_mode = mode;
    options.enable_delay = delay;
    return options;
}

// The tests compare this with whole queued events, so an event with an extra, missing or
// differently valued field fails, while the order of keys does not matter.
object enabled_event(bool enabled) {
    return {{"Type", "Event"}, {"Method", "NotifyEnabledChanged"}, {"Data", {{"Enabled", enabled}}}};
}

TEST(SimHostRegistration, IssuesFreshTokensAndEstablishesWithThem) {
    HostAndClient setup(options_with(EnableMode::immediately));
    auto& client = setup.client;
    // The first value turns true once this connection is established, the second once it also
    // counts as enabled.
    EXPECT_EQ(setup.run(client.get_connection_status()), (ConnectionStatus{false, false}));

    const auto token = setup.run(client.register_plugin(NAME, "Quelfa Inc.", "1.0.1"));
    ASSERT_TRUE(token.has_value());
    // regex_match must cover the whole string, so the token is exactly 32 lowercase hexadecimal
    // digits with nothing around them.
    EXPECT_TRUE(std::regex_match(*token, std::regex("[0-9a-f]{32}"))) << *token;
    EXPECT_EQ(setup.host.issued_tokens(), std::vector<std::string>{*token});

    // The result tells whether the plugin is enabled, not whether the token was accepted: a
    // refused token throws instead.
    EXPECT_TRUE(setup.run(client.establish_connection(NAME, *token, "1.0.1")));
    EXPECT_EQ(setup.run(client.get_connection_status()), (ConnectionStatus{true, true}));

    // Another connection of the same plugin presents the stored token.
    auto second = setup.new_client();
    EXPECT_TRUE(setup.run(second->establish_connection(NAME, *token)));
    // Registering the same name again yields a different token rather than repeating the stored
    // one.
    EXPECT_NE(setup.run(second->register_plugin(NAME)), token);
}

TEST(SimHostRegistration, RefusesTokensItDidNotIssueOrHasForgotten) {
    HostAndClient setup(options_with(EnableMode::immediately));
    auto& client = setup.client;
    const std::string token = *setup.run(client.register_plugin(NAME));

    // Turns the outcome into a string so each case fits one comparison. Only InvalidToken is
    // caught; another exception escapes and fails the test.
    const auto refused = [&](std::string name, std::string presented) {
        try {
            setup.run(client.establish_connection(std::move(name), std::move(presented)));
            return std::string("accepted");
        } catch (const ombrixapi::InvalidToken& error) {
            return std::string(error.what());
        }
    };
    // Well formed, but never issued.
    EXPECT_EQ(refused(NAME, "0123456789abcdef0123456789abcdef"), "API Request Error - Invalid Token");
    EXPECT_EQ(refused(NAME, ""), "API Request Error - Invalid Token");
    // The match is exact: one trailing newline spoils a valid token.
    EXPECT_EQ(refused(NAME, token + "\n"), "API Request Error - Invalid Token");
    // A token is good only together with the name it was issued for.
    EXPECT_EQ(refused("AnotherPlugin", token), "API Request Error - Invalid Token");
    // Registration has already enabled the host in this mode, yet a connection that never
    // established reports false for both values.
    EXPECT_EQ(setup.run(client.get_connection_status()), (ConnectionStatus{false, false}));

    setup.host.forget_tokens();
    EXPECT_EQ(refused(NAME, token), "API Request Error - Invalid Token");
    // issued_tokens() is a record of what was handed out, so it still lists a token that is no
    // longer accepted.
    EXPECT_EQ(setup.host.issued_tokens(), std::vector<std::string>{token});
}

TEST(SimHostRegistration, OnCommandEnablingTellsEstablishedConnectionsOnce) {
    HostAndClient setup(options_with(EnableMode::on_command));
    auto& plugin = setup.client;
    auto bystander = setup.new_client();
    const std::string token = *setup.run(plugin.register_plugin(NAME));
    EXPECT_FALSE(setup.run(plugin.establish_connection(NAME, token)));
    EXPECT_EQ(setup.run(plugin.get_connection_status()), (ConnectionStatus{true, false}));
    // This round trip ensures the bystander is connected before enabling, so its empty queue later
    // shows that it was passed over, not that it was absent.
    setup.run(bystander->get_connection_status());

    setup.host.set_enabled(true);
    // The repeat changes nothing and must send nothing: the queue below holds one event, not two.
    setup.host.set_enabled(true);
    // A round trip on each connection: an event sent before it has arrived by its end.
    EXPECT_EQ(setup.run(plugin.get_connection_status()), (ConnectionStatus{true, true}));
    EXPECT_EQ(setup.run(bystander->get_connection_status()), (ConnectionStatus{false, false}));
    EXPECT_EQ(plugin.event_queue(), std::deque<object>{enabled_event(true)});
    EXPECT_TRUE(bystander->event_queue().empty());

    setup.host.set_enabled(false);
    EXPECT_EQ(setup.run(plugin.get_connection_status()), (ConnectionStatus{true, false}));
    // Nothing takes events off the queue, so the earlier one is still there and the order of
    // arrival is checked too.
    EXPECT_EQ(plugin.event_queue(), (std::deque<object>{enabled_event(true), enabled_event(false)}));
    EXPECT_FALSE(setup.host.enabled());
}

TEST(SimHostRegistration, AfterADelayEnablingFollowsTheFirstEstablishConnection) {
    constexpr auto delay = std::chrono::milliseconds(200);
    HostAndClient setup(options_with(EnableMode::after_delay, delay));
    auto& client = setup.client;
    const std::string token = *setup.run(client.register_plugin(NAME));
    EXPECT_FALSE(setup.host.enabled());

    // False because the delay is still running when the reply is made; the delay must therefore
    // stay well above the time of a local round trip.
    EXPECT_FALSE(setup.run(client.establish_connection(NAME, token)));
    const auto established_at = std::chrono::steady_clock::now();
    // The context must keep running for the event to arrive. Asserting here also keeps front()
    // below from reading an empty queue.
    ASSERT_TRUE(testsupport::run_until(setup.context, [&] { return !client.event_queue().empty(); }));
    EXPECT_GE(std::chrono::steady_clock::now() - established_at, delay);
    EXPECT_EQ(client.event_queue().front(), enabled_event(true));
    EXPECT_EQ(setup.run(client.get_connection_status()), (ConnectionStatus{true, true}));
}

TEST(SimHostRegistration, ImmediatelyMeansEnabledOnRegistration) {
    HostAndClient setup(options_with(EnableMode::immediately));
    EXPECT_FALSE(setup.host.enabled());
    const std::string token = *setup.run(setup.client.register_plugin(NAME));
    // Already enabled before any connection is established, so the establish call below answers
    // true at once.
    EXPECT_TRUE(setup.host.enabled());
    EXPECT_TRUE(setup.run(setup.client.establish_connection(NAME, token)));
}

TEST(SimHostRegistration, RecordsAnAbsolutePluginPathOnly) {
    // Absolute by the rules of the host's own platform: on Windows a path names its drive.
#ifdef _WIN32
    const std::string absolute = "C:\\Program Files\\vORivaver\\vorivaver.exe";
    // The last path is absolute on Linux but names no drive, so Windows refuses it.
    const std::vector<std::string> refused{"", "bin/vorivaver", "/opt/vorivaver/bin/vorivaver"};
#else
    const std::string absolute = "/opt/vorivaver/bin/vorivaver";
    const std::vector<std::string> refused{"", "bin/vorivaver"};
#endif
    HostAndClient setup;
    setup.run(setup.client.register_plugin_path(absolute));
    EXPECT_EQ(setup.host.plugin_path(), absolute);
    for (const std::string& path : refused) {
        try {
            setup.run(setup.client.register_plugin_path(path));
            // Unlike FAIL, this records the failure without leaving the test, so the remaining
            // paths are still tried.
            ADD_FAILURE() << "accepted \"" << path << "\"";
        } catch (const ombrixapi::InvalidPluginPathError& error) {
            // The refused path is appended only when there is one: "bin/vorivaver" gives the
            // default message followed by " : bin/vorivaver", an empty path the default message
            // alone.
            EXPECT_EQ(error.what(), path.empty() ? std::string(ombrixapi::InvalidPluginPathError::default_message)
                                                 : std::string(ombrixapi::InvalidPluginPathError::default_message) +
                                                       " : " + path);
        }
    }
    // Refused paths leave the recorded one untouched.
    EXPECT_EQ(setup.host.plugin_path(), absolute);
}

TEST(SimHostRegistration, UnknownMethodIsRefused) {
    HostAndClient setup;
    try {
        setup.run(setup.client.send_request("LaunchRockets"));
        // FAIL returns from the test rather than throwing, so the handler below sees only what the
        // request throws.
        FAIL() << "accepted";
    } catch (const ombrixapi::InvalidMethod& error) {
        // The host's refusal reaches the caller as a typed exception whose text ends with the
        // method name that was sent.
        EXPECT_EQ(std::string(error.what()), "API Request Error - Invalid Method : LaunchRockets");
    }
}

}  // namespace
