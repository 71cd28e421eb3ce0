// The real vorivaver program against the simulated host on the host's own port 22022:
// registration across two starts, waiting to be enabled, and ending when asked to (SIGTERM
// on Linux, a close request to its window on Windows).

#include "private_access.hpp"
#include "simhost/simulated_host.hpp"
#include "vorivaver_program.hpp"
#include "wait_until.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace std::chrono_literals;
using Methods = std::vector<std::string>;

std::filesystem::path vorivaver_program() { return testsupport::program_path("vorivaver"); }

class Program : public ::testing::Test {
protected:
    std::unique_ptr<testsupport::ChildProcess> start_program() { return testsupport::start_vorivaver(data_home); }

    /// The registration requests the host received (the motion discovery that follows each
    /// connection is left out).
    Methods methods(simhost::SimulatedHostThread& host) {
        Methods registration;
        for (const auto& method : host.call([](simhost::SimulatedHost& h) { return h.received_methods(); })) {
            if (method == "RegisterPlugin" || method == "EstablishConnection" || method == "GetConnectionStatus" ||
                method == "RegisterPluginPath")
                registration.push_back(method);
        }
        return registration;
    }

    static void stop(testsupport::ChildProcess& program) {
        ASSERT_TRUE(program.request_end());
        EXPECT_EQ(program.wait_for_exit(), 0);
    }

    testsupport::DataHome data_home;
};

TEST_F(Program, RegistersOnceAndReestablishesOnTheNextStart) {
    simhost::SimulatedHostThread host(simhost::HostOptions{.port = 22022});
    {
        auto program = start_program();
        EXPECT_TRUE(program->wait_for_exact_line("WebSocket接続が確立しました: ws://localhost:22022"));
        ASSERT_TRUE(testsupport::wait_until([&] { return methods(host).size() >= 2; }));
        ASSERT_TRUE(program->wait_for_line(
            [](const std::string& line) { return line.rfind("File written successfully: ", 0) == 0; }));
        stop(*program);
    }
    EXPECT_EQ(methods(host), (Methods{"RegisterPlugin", "EstablishConnection"}));
    EXPECT_EQ(testsupport::private_access_problem(data_home.token_file()), "");
    std::ifstream file(data_home.token_file(), std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, host.call([](simhost::SimulatedHost& h) { return h.issued_tokens().at(0); }));

    auto second = start_program();
    ASSERT_TRUE(testsupport::wait_until([&] { return methods(host).size() >= 3; }));
    stop(*second);
    EXPECT_EQ(methods(host), (Methods{"RegisterPlugin", "EstablishConnection", "EstablishConnection"}));
}

TEST_F(Program, ReplacesItsOwnTokenWhenTheHostRefusesIt) {
    simhost::SimulatedHostThread host(simhost::HostOptions{.port = 22022});
    const auto written = [](const std::string& line) { return line.rfind("File written successfully: ", 0) == 0; };
    {
        auto program = start_program();
        ASSERT_TRUE(program->wait_for_line(written));
        stop(*program);
    }
    host.call([](simhost::SimulatedHost& h) { h.forget_tokens(); });
    auto program = start_program();
    ASSERT_TRUE(program->wait_for_line(written));
    stop(*program);
    EXPECT_TRUE(program->wait_for_line(
        [](const std::string& line) { return line.rfind("File removed successfully: ", 0) == 0; }, std::chrono::seconds(0)));
    std::ifstream file(data_home.token_file(), std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, host.call([](simhost::SimulatedHost& h) { return h.issued_tokens().at(1); }));
    EXPECT_EQ(testsupport::private_access_problem(data_home.token_file()), "");
}

TEST_F(Program, WaitsUntilEnabledThenRegistersItsExecutablePath) {
    simhost::SimulatedHostThread host(simhost::HostOptions{.port = 22022, .enable_mode = simhost::EnableMode::on_command});
    auto program = start_program();
    ASSERT_TRUE(testsupport::wait_until([&] {
        const auto seen = methods(host);
        return std::count(seen.begin(), seen.end(), "GetConnectionStatus") >= 3;
    }));
    host.call([](simhost::SimulatedHost& h) { h.set_enabled(true); });
    ASSERT_TRUE(testsupport::wait_until([&] { return methods(host).back() == "RegisterPluginPath"; }));
    EXPECT_EQ(host.call([](simhost::SimulatedHost& h) { return h.plugin_path(); }),
              testsupport::utf8(std::filesystem::canonical(vorivaver_program())));
    stop(*program);
}

TEST_F(Program, EndsAtOnceWhileStillProbingForTheHost) {
    // A listener that accepts the probe's connection but never answers its handshake shows
    // that the connection task is probing.
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor listener(context, {boost::asio::ip::make_address("127.0.0.1"), 22022});
    boost::asio::ip::tcp::socket probe(context);
    bool accepted = false;
    listener.async_accept(probe, [&](boost::system::error_code error) { accepted = !error; });
    auto program = start_program();
    context.run_for(20s);
    ASSERT_TRUE(accepted);
    stop(*program);
    // Nothing is logged before the host answers, but on Windows the line that names the pause.
#ifdef _WIN32
    ASSERT_EQ(program->lines().size(), 1u);
    EXPECT_TRUE(program->lines()[0].starts_with("Frame pause: ")) << program->lines()[0];
#else
    EXPECT_TRUE(program->lines().empty());
#endif
}

}  // namespace
