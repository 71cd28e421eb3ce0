// The vorivaver program's command line: --version, --help, every bad option, and a run on
// a port of the user's choosing against ombrix-stage-sim, with its log file.

#include "private_access.hpp"
#include "read_whole.hpp"
#include "vorivaver_program.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <sstream>

namespace {

using testsupport::read_whole;
using testsupport::ChildProcess;
using Lines = std::vector<std::string>;

Lines lines_of(const std::string& text) {
    Lines lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

class CommandLine : public ::testing::Test {
protected:
    std::unique_ptr<ChildProcess> start(const Lines& arguments) { return testsupport::start_vorivaver(data_home, arguments); }

    testsupport::DataHome data_home;
};

TEST_F(CommandLine, VersionAndHelpPrintAndEndWithoutStartingAnything) {
    auto version = start({"--version"});
    EXPECT_EQ(version->wait_for_exit(), 0);
    EXPECT_EQ(version->lines(), Lines{"vORivaver 1.0.1"});
    EXPECT_TRUE(version->error_lines().empty());

    auto help = start({"--help"});
    EXPECT_EQ(help->wait_for_exit(), 0);
    std::string text;
    for (const auto& line : help->lines()) text += line + "\n";
    EXPECT_TRUE(text.starts_with("Usage: vorivaver [--port N] [--help] [--version]\n")) << text;
    for (const std::string& wanted : Lines{"--port N", "default 22022", "--help", "--version",
                                     testsupport::utf8(data_home.app_directory() / "vorivaver.log")})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;

    EXPECT_FALSE(std::filesystem::exists(data_home.app_directory())) << "no lock, log or token was touched";
}

TEST_F(CommandLine, RefusesEveryBadOptionWithStatusTwo) {
    struct Case {
        Lines arguments;
        std::string message;  // the first line on standard error, or a part of it
    };
    const std::vector<Case> cases{
        {{"--port", "0"}, "vorivaver: --port needs a whole number from 1 to 65535, not \"0\""},
        {{"--port", "65536"}, "vorivaver: --port needs a whole number from 1 to 65535, not \"65536\""},
        {{"--port", "-1"}, "vorivaver: --port needs a whole number from 1 to 65535, not \"-1\""},
        {{"--port", "22O22"}, "vorivaver: --port needs a whole number from 1 to 65535, not \"22O22\""},
        // The parser's own wording: each names what is wrong.
        {{"--port"}, "'--port'"},
        {{"--port="}, "'--port'"},
        {{"--port", "23000", "--port=23001"}, "'--port'"},
        {{"--colour"}, "'--colour'"},
        {{"--po", "23000"}, "'--po'"},
        {{"--version=yes"}, "'--version'"},
        {{"23000"}, "positional"},
    };
    for (const auto& [arguments, message] : cases) {
        std::string shown;
        for (const auto& argument : arguments) shown += argument + " ";
        auto child = start(arguments);
        EXPECT_EQ(child->wait_for_exit(), 2) << shown;
        EXPECT_TRUE(child->lines().empty()) << shown;
        const Lines errors = child->error_lines();
        ASSERT_EQ(errors.size(), 2u) << shown;
        if (message.starts_with("vorivaver: ")) {
            EXPECT_EQ(errors[0], message);
        } else {
            EXPECT_TRUE(errors[0].starts_with("vorivaver: ")) << errors[0];
            EXPECT_NE(errors[0].find(message), std::string::npos) << errors[0];
        }
        EXPECT_EQ(errors[1], "Try 'vorivaver --help'.");
    }
    EXPECT_FALSE(std::filesystem::exists(data_home.app_directory()));
}

// The port from the line "listening on ws://127.0.0.1:{port}/".
int listening_port(const ChildProcess& host) {
    static const std::regex listening(R"(listening on ws://127\.0\.0\.1:(\d+)/)");
    for (const auto& line : host.lines()) {
        std::smatch match;
        if (std::regex_match(line, match, listening)) return std::stoi(match[1]);
    }
    return 0;
}

TEST_F(CommandLine, RunsAgainstTheHostOnTheGivenPortAndKeepsItsLogInAFile) {
    ChildProcess host(testsupport::utf8(testsupport::program_path("ombrix-stage-sim")), {"--port", "0"});
    ASSERT_TRUE(host.wait_for_line([](const std::string& line) { return line.starts_with("listening on "); }));
    const std::string port = std::to_string(listening_port(host));
    ASSERT_NE(port, "0");

    auto plugin = start({"--port", port});
    EXPECT_TRUE(plugin->wait_for_exact_line("WebSocket接続が確立しました: ws://localhost:" + port));
    ASSERT_TRUE(plugin->wait_for_line([](const std::string& line) { return line.starts_with("File written successfully: "); }));
    EXPECT_TRUE(host.wait_for_line(
        [](const std::string& line) { return line.starts_with("plugin \"vORivaver\" established on connection "); }));
    ASSERT_TRUE(plugin->request_end());
    EXPECT_EQ(plugin->wait_for_exit(), 0);

    // The file holds a line naming the run, then exactly what standard output showed.
    const auto log_file = data_home.app_directory() / "vorivaver.log";
    const Lines logged = lines_of(read_whole(log_file));
    ASSERT_FALSE(logged.empty());
    EXPECT_TRUE(std::regex_match(logged[0], std::regex("---- vORivaver 1\\.0\\.1 started .*, plugin port " + port + " ----")))
        << logged[0];
    EXPECT_EQ(Lines(logged.begin() + 1, logged.end()), plugin->lines());
    const std::string token = read_whole(data_home.token_file());
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(read_whole(log_file).find(token), std::string::npos) << "the token never reaches the log";
    EXPECT_EQ(testsupport::private_access_problem(log_file), "");

#ifndef _WIN32  // (how Windows ends ombrix-stage-sim needs a console: see tests/simhost/program_test.cpp)
    host.send_signal(SIGTERM);
    EXPECT_EQ(host.wait_for_exit(), 0);
#endif
}

}  // namespace
