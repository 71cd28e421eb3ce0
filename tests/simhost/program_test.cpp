// The ombrix-stage-sim program: its options, a plugin registering with it, and a clean end.

#include "child_process.hpp"
#include "run_coroutine.hpp"
#include "temp_folder.hpp"
#include "test_programs.hpp"

#include "ombrixapi/ombrix_request.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

using testsupport::ChildProcess;

std::string program() { return testsupport::utf8(testsupport::program_path("ombrix-stage-sim")); }

// Ends the program as a user would: SIGTERM or SIGINT (Ctrl-C) on Linux; Ctrl-Break on
// Windows, which needs a console shared with the test. Under Wine the test has none to
// deliver it through, so there the program is left to be killed at the test's end.
void stop(ChildProcess& child, [[maybe_unused]] int signal_number) {
#ifdef _WIN32
    if (!child.request_end()) return;
#else
    child.send_signal(signal_number);
#endif
    EXPECT_EQ(child.wait_for_exit(), 0);
}

// The port from the line "listening on ws://127.0.0.1:{port}/".
int listening_port(const ChildProcess& child) {
    static const std::regex listening(R"(listening on ws://127\.0\.0\.1:(\d+)/)");
    for (const auto& line : child.lines()) {
        std::smatch match;
        if (std::regex_match(line, match, listening)) return std::stoi(match[1]);
    }
    return 0;
}

bool has_line(const ChildProcess& child, const std::string& wanted) {
    const auto lines = child.lines();
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

TEST(SimHostProgram, APluginRegistersAndDrivesItUntilSigterm) {
    ChildProcess child(program(), {"--port", "0", "--print", "--enable", "after:0"});
    ASSERT_TRUE(child.wait_for_line([](const std::string& line) { return line.starts_with("listening on "); }));
    const int port = listening_port(child);
    ASSERT_NE(port, 0);

    boost::asio::io_context context;
    ombrixapi::OmbrixRequest client(port, "127.0.0.1");
    const auto token = testsupport::run_coroutine(context, client.register_plugin("vORivaver", "Quelfa Inc.", "1.0.1"));
    ASSERT_TRUE(token.has_value());
    testsupport::run_coroutine(context, client.establish_connection("vORivaver", *token, "1.0.1"));
    ASSERT_TRUE(testsupport::run_until(context, [&] { return !client.event_queue().empty(); }));
    testsupport::run_coroutine(context, client.set_live_parameter_value("LStickX", 0.25));
    testsupport::run_coroutine(context, client.start_motion("model-aster", "models/aster/motions/wave.motion"));

    EXPECT_TRUE(child.wait_for_exact_line("LStickX = 0.25"));
    EXPECT_TRUE(child.wait_for_exact_line("motion models/aster/motions/wave.motion started on model-aster"));
    EXPECT_TRUE(has_line(child, "plugin \"vORivaver\" registered"));
    EXPECT_TRUE(has_line(child, "plugin \"vORivaver\" established on connection 1 (not enabled)"));
    EXPECT_TRUE(has_line(child, "plugins enabled"));

    stop(child, SIGTERM);
}

// The fixture's folder has a name outside any Western code page, and its parts tree nests
// deeper than a JSON reader allows by default.
TEST(SimHostProgram, ServesTheFixtureFileItIsGiven) {
    const testsupport::TempFolder base("simhost-program-");
    const auto folder = base.path() / std::filesystem::path(u8"\u30b7\u30df\u30e5");
    std::filesystem::create_directory(folder);
    const auto fixture = folder / std::filesystem::path(u8"\u821e\u53f0.json");
    std::string tree = "[]";
    for (int level = 0; level < 100; ++level) tree = R"([{"Id": "p", "Children": )" + tree + "}]";
    std::ofstream(fixture) << R"({"RegisteredModels": [{"ModelPath": "solo.model", "PartsTree": )" << tree << R"(}],
                                  "Scenes": [{"SceneId": "stage", "Models": [{"ModelId": "solo", "ModelPath": "solo.model"}]}]})";
    ChildProcess child(program(), {"--port=0", "--fixture", testsupport::utf8(fixture)});
    ASSERT_TRUE(child.wait_for_line([](const std::string& line) { return line.starts_with("listening on "); }))
        << (child.error_lines().empty() ? "" : child.error_lines().front());
    boost::asio::io_context context;
    ombrixapi::OmbrixRequest client(listening_port(child), "127.0.0.1");
    EXPECT_EQ(testsupport::run_coroutine(context, client.get_current_model_id()), boost::json::value("solo"));
    stop(child, SIGINT);
}

// Its port or its view's port taken by a host already running, or by another program that
// asked for no sharing either: it names that place and the system's reason, nothing of the
// libraries inside it. (Windows would let a socket that asks to reuse its address share
// such a port.)
TEST(SimHostProgram, SaysWhichPortIsTakenAndEndsWithStatusOne) {
    ChildProcess first(program(), {"--port", "0", "--view", "0"});
    ASSERT_TRUE(first.wait_for_line([](const std::string& line) { return line.starts_with("live view on "); }));
    const int port = listening_port(first);
    std::string view_port;
    for (const auto& line : first.lines())
        if (line.starts_with("live view on http://127.0.0.1:")) view_port = line.substr(30, line.size() - 31);
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor other_program(context);
    other_program.open(boost::asio::ip::tcp::v4());
    other_program.bind({boost::asio::ip::address_v4::loopback(), 0});
    other_program.listen();
    const std::string other_port = std::to_string(other_program.local_endpoint().port());
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--port", std::to_string(port)}, "127.0.0.1:" + std::to_string(port) + ": "},
        {{"--port", "0", "--view", view_port}, "127.0.0.1:" + view_port + " (live view): "},
        {{"--port", other_port}, "127.0.0.1:" + other_port + ": "},
    };
    const std::string in_use = boost::system::error_code(boost::asio::error::address_in_use).message();
    for (const auto& [arguments, place] : cases) {
        ChildProcess second(program(), arguments);
        EXPECT_EQ(second.wait_for_exit(), 1) << place;
        ASSERT_EQ(second.error_lines().size(), 1u) << place;
        const std::string message = second.error_lines().front();
        // The system's reason is that the address is in use, not that access is denied (as
        // Windows says to a socket that asks to share a port it may not share).
        EXPECT_EQ(message, "ombrix-stage-sim: cannot listen on " + place + in_use);
        EXPECT_EQ(message.find('['), std::string::npos) << message;
        EXPECT_EQ(message.find(".hpp"), std::string::npos) << message;
    }
    stop(first, SIGTERM);
}

// What the view's buttons do, typed on the console: the model selected is what
// GetCurrentModelId answers.
TEST(SimHostProgram, TheConsoleSelectsTheCurrentModel) {
    ChildProcess child(program(), {"--port", "0"}, {}, ChildProcess::Input::piped);
    ASSERT_TRUE(child.wait_for_line([](const std::string& line) { return line.starts_with("listening on "); }));
    boost::asio::io_context context;
    ombrixapi::OmbrixRequest client(listening_port(child), "127.0.0.1");
    EXPECT_EQ(testsupport::run_coroutine(context, client.get_current_model_id()), boost::json::value("model-aster"));

    ASSERT_TRUE(child.write_input("select model-brio\n"));
    EXPECT_TRUE(child.wait_for_exact_line("model model-brio selected"));
    EXPECT_EQ(testsupport::run_coroutine(context, client.get_current_model_id()), boost::json::value("model-brio"));

    ASSERT_TRUE(child.write_input("select model-ghost\nselect\nfrobnicate\n"));
    EXPECT_TRUE(child.wait_for_exact_line(
        R"(no model "model-ghost" is shown; the models shown: model-aster, model-brio (current))"));
    EXPECT_TRUE(child.wait_for_exact_line(
        R"(the models shown: model-aster, model-brio (current); type "select MODEL_ID" to select one)"));
    EXPECT_TRUE(
        child.wait_for_exact_line(R"(unknown command "frobnicate": type "enable", "disable" or "select MODEL_ID")"));
    EXPECT_EQ(testsupport::run_coroutine(context, client.get_current_model_id()), boost::json::value("model-brio"));
    stop(child, SIGTERM);
}

TEST(SimHostProgram, HelpExplainsEveryOption) {
    ChildProcess child(program(), {"--help"});
    EXPECT_EQ(child.wait_for_exit(), 0);
    std::string text;
    for (const auto& line : child.lines()) text += line + "\n";
    for (const char* option : {"--port N", "--address A", "--enable MODE", "immediately", "after:MS", "manual",
                               "--fixture FILE", "--print", "--view PORT", "--help", "select MODEL_ID"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
    // What keeps it safe, and what gives that up.
    EXPECT_NE(text.find("Origin header (HTTP 403)"), std::string::npos);
    EXPECT_NE(text.find("exposes the host to the network"), std::string::npos);
}

TEST(SimHostProgram, RefusesBadOptionsAndFixturesWithStatusTwo) {
    const testsupport::TempFolder folder("simhost-fixtures-");
    const auto bad_fixture = folder.path() / "bad-fixture.json";
    std::ofstream(bad_fixture) << R"({"Scenes": "none"})";
    const auto infinite_fixture = folder.path() / "infinite-fixture.json";
    std::ofstream(infinite_fixture) << R"({"Scenes": [{"SceneId": "s", "Name": "s", "Scale": 1e999}]})";
    const std::vector<std::vector<std::string>> cases{
        {"--colour"},         {"--port"},         {"--port", "70000"},        {"--port", "12ab"},
        {"--enable", "soon"}, {"--enable", "after:x"}, {"--address", "nowhere"}, {"--fixture", "/no/such/file.json"},
        {"--fixture", bad_fixture.string()}, {"--fixture", infinite_fixture.string()},
        {"--enable", "after:86400001"}, {"--enable", "after:9223372036854775807"},
        {"--port", "1", "--port", "2"}, {"--print=yes"}, {"--po", "1"}, {"stray"},
        {"--view", "70000"}, {"--view", "-1"}, {"--view"},
    };
    for (const auto& arguments : cases) {
        ChildProcess child(program(), arguments);
        EXPECT_EQ(child.wait_for_exit(), 2) << arguments.front() << (arguments.size() > 1 ? " " + arguments[1] : "");
        EXPECT_TRUE(child.lines().empty()) << "a refused command line prints nothing on standard output";
        EXPECT_FALSE(child.error_lines().empty()) << "it says why on standard error";
    }
}

}  // namespace
