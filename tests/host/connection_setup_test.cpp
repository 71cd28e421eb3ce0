// Registration with the host as the plugin does it at every (re)connection: the probe, the
// stored token, a refused token, waiting for the user to enable the plugin.

#include "host/connection_setup.hpp"
#include "data_home.hpp"
#include "environment.hpp"
#include "files/kept_token.hpp"
#include "files/token_store.hpp"
#include "log_capture.hpp"
#include "platform/paths.hpp"
#include "private_access.hpp"
#include "read_whole.hpp"
#include "run_coroutine.hpp"
#include "ombrixapi/errors.hpp"
#include "simhost/simulated_host.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {

using testsupport::read_whole;
using namespace std::chrono_literals;
using Methods = std::vector<std::string>;
using simhost::EnableMode;
using simhost::HostOptions;
using vorivaver::HostAddress;

void write_whole(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

using testsupport::private_access_problem;
using testsupport::utf8;

class ConnectionSetup : public ::testing::Test {
protected:
    void start_host(HostOptions options = {}) { host.emplace(context.get_executor(), std::move(options)); }

    std::shared_ptr<ombrixapi::OmbrixRequest> connect() {
        return testsupport::run_coroutine(context,
                                          vorivaver::connect_ombrix_stage(HostAddress{"127.0.0.1", host->port()}, token));
    }

    std::string token_sent_last() const {
        for (auto it = host->received().rbegin(); it != host->received().rend(); ++it) {
            if (it->method != "EstablishConnection") continue;
            const auto message = boost::json::parse(it->text).as_object();
            return std::string(message.at("Data").as_object().at("Token").as_string());
        }
        return "(none)";
    }

    testsupport::DataHome data_home;
    testsupport::LogCapture log;
    std::shared_ptr<vorivaver::KeptToken> token = std::make_shared<vorivaver::KeptToken>();  // one run's
    boost::asio::io_context context;
    std::optional<simhost::SimulatedHost> host;
};

TEST_F(ConnectionSetup, FirstStartRegistersAndStoresTheTokenForItsUserAlone) {
    start_host();
    const auto client = connect();
    ASSERT_TRUE(client);
    EXPECT_EQ(host->received_methods(), (Methods{"RegisterPlugin", "EstablishConnection"}));
    EXPECT_EQ(host->received().front().text,
              R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "RegisterPlugin", "Data": )"
              R"({"Name": "vORivaver", "Developer": "Quelfa Inc.", "Version": "1.0.1", "Icon": null}})");
    ASSERT_EQ(host->issued_tokens().size(), 1u);
    EXPECT_EQ(read_whole(data_home.token_file()), host->issued_tokens()[0]);
    EXPECT_EQ(token_sent_last(), host->issued_tokens()[0]);
    EXPECT_EQ(private_access_problem(data_home.token_file()), "");
    EXPECT_EQ(private_access_problem(data_home.app_directory()), "");

    EXPECT_TRUE(log.contains("WebSocket接続が確立しました: ws://127.0.0.1:" + std::to_string(host->port())));
    EXPECT_TRUE(log.contains_prefix("Error reading file: "));
    EXPECT_TRUE(log.contains("File written successfully: " + utf8(data_home.token_file())));

    // The next start re-establishes with the stored token and registers nothing.
    const auto second = connect();
    EXPECT_EQ(host->received_methods(), (Methods{"RegisterPlugin", "EstablishConnection", "EstablishConnection"}));
    EXPECT_EQ(token_sent_last(), host->issued_tokens()[0]);
}

TEST_F(ConnectionSetup, ARefusedTokenIsRemovedAndReplacedInTheSameRun) {
    start_host();
    // Written by someone else, readable by everyone.
    write_whole(data_home.token_file(), "stale-token");
    testsupport::widen_access(data_home.token_file());
    ASSERT_NE(private_access_problem(data_home.token_file()), "");
    connect();
    EXPECT_EQ(host->received_methods(), (Methods{"EstablishConnection", "RegisterPlugin", "EstablishConnection"}));
    EXPECT_TRUE(log.contains("Error! Remove file: API Request Error - Invalid Token"));
    EXPECT_TRUE(log.contains("File removed successfully: " + utf8(data_home.token_file())));
    EXPECT_EQ(read_whole(data_home.token_file()), host->issued_tokens().at(0));
    EXPECT_EQ(private_access_problem(data_home.token_file()), "") << "a file with wider access is restricted when replaced";

    // The plugin's own private file, refused in turn, is removed and replaced too.
    host->forget_tokens();
    connect();
    EXPECT_EQ(read_whole(data_home.token_file()), host->issued_tokens().at(1));
    EXPECT_EQ(private_access_problem(data_home.token_file()), "");
}

TEST_F(ConnectionSetup, SendsTheStoredTokenExactlyAsItIs) {
    start_host();
    // An empty file is an empty token, a line end is part of the token: the host refuses
    // both, so the plugin registers anew.
    for (const std::string& stored : {std::string(""), std::string("abc\n"), std::string("\xef\xbb\xbf" "abc")}) {
        write_whole(data_home.token_file(), stored);
        connect();
        ASSERT_GE(host->received().size(), 3u);
        const auto& refused = host->received()[host->received().size() - 3];
        const auto data = boost::json::parse(refused.text).as_object().at("Data").as_object();
        EXPECT_EQ(data.at("Token").as_string(), stored);
    }
}

TEST_F(ConnectionSetup, ATokenFileThatIsNotUtf8CountsAsNoToken) {
    start_host();
    write_whole(data_home.token_file(), "\xff\xfe bad");
    connect();
    EXPECT_EQ(host->received_methods(), (Methods{"RegisterPlugin", "EstablishConnection"}));
    EXPECT_TRUE(log.contains_prefix("Error reading file: "));
}

TEST_F(ConnectionSetup, AnUnwritableTokenFileIsLoggedAndTheRunCompletes) {
    start_host();
    std::filesystem::create_directories(data_home.token_file());  // a directory where the file should be
    const auto client = connect();
    ASSERT_TRUE(client);
    EXPECT_TRUE(log.contains_prefix("Error writing file: "));
    EXPECT_EQ(token_sent_last(), host->issued_tokens().at(0)) << "the token is used from memory";
}

TEST_F(ConnectionSetup, ADataFolderThatCannotBeCreatedKeepsTheTokenInMemoryForTheRun) {
    start_host();
    write_whole(data_home.root() / "blocker", "a file, not a directory");
    testsupport::set_environment(testsupport::DataHome::VARIABLE, utf8(data_home.root() / "blocker" / "vORivaver"));
    ASSERT_TRUE(connect());
    ASSERT_TRUE(connect()) << "a later connection of the same run";
    EXPECT_EQ(host->received_methods(), (Methods{"RegisterPlugin", "EstablishConnection", "EstablishConnection"}));
    EXPECT_EQ(token_sent_last(), host->issued_tokens().at(0));
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& line) { return line.rfind("Error writing file: ", 0) == 0; }),
              1);

    // A token kept in memory and refused is replaced in memory.
    host->forget_tokens();
    connect();
    EXPECT_EQ(token_sent_last(), host->issued_tokens().at(1));
}

TEST_F(ConnectionSetup, ATokenFileThatIsNoPlainSmallFileIsNeitherFollowedNorWaitedOn) {
    start_host();
    const auto victim = data_home.root() / "someone's file";
    write_whole(victim, "kept");
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"too large", [&] { write_whole(data_home.token_file(), std::string(64 * 1024 + 1, 'x')); },
         "is larger than 65536 bytes"},
        {"a directory", [&] { std::filesystem::create_directories(data_home.token_file()); }, ""},
#ifndef _WIN32
        {"a link", [&] { std::filesystem::create_symlink(victim, data_home.token_file()); }, "is a symbolic link"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(data_home.token_file().c_str(), 0600), 0); }, "is not a regular file"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data_home.token_file());
        token = std::make_shared<vorivaver::KeptToken>();  // a run of its own
        std::filesystem::create_directories(data_home.app_directory());
        c.make();
        const std::size_t before = host->received().size();
        connect();
        ASSERT_GE(host->received().size(), before + 1);
        EXPECT_EQ(host->received()[before].method, "RegisterPlugin") << "registers anew";
        const auto read_error = std::find_if(log.lines().begin(), log.lines().end(), [](const std::string& line) {
            return line.rfind("Error reading file: ", 0) == 0;
        });
        ASSERT_NE(read_error, log.lines().end());
        EXPECT_NE(read_error->find(c.reason), std::string::npos) << *read_error;
        EXPECT_EQ(read_whole(victim), "kept") << "nothing is written through a link";
        log.clear();
    }
}

#ifndef _WIN32  // Windows replaces the token through a new file as well, tested by its own stage
TEST_F(ConnectionSetup, AFailedWriteLeavesTheOldTokenAsItWas) {
    write_whole(data_home.token_file(), "old-token");
    // A file size limit fails the write as a full disk would.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto saved_signal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = vorivaver::write_file("token.txt", "a-new-token-longer-than-the-limit");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_signal);

    EXPECT_FALSE(written);
    EXPECT_TRUE(log.contains_prefix("Error writing file: "));
    EXPECT_EQ(read_whole(data_home.token_file()), "old-token");
    EXPECT_FALSE(std::filesystem::exists(data_home.app_directory() / "token.txt.new"));
}
#endif

TEST_F(ConnectionSetup, AHostThatAcceptsAndNeverAnswersFailsWithinTheGuard) {
    // The plugin port accepts, and nothing more.
    boost::asio::ip::tcp::acceptor silent(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
    std::vector<boost::asio::ip::tcp::socket> accepted;
    boost::asio::co_spawn(context, [&]() -> boost::asio::awaitable<void> {
        for (;;) accepted.push_back(co_await silent.async_accept(boost::asio::use_awaitable));
    }, boost::asio::detached);
    EXPECT_THROW(testsupport::run_coroutine(context, vorivaver::wait_for_websocket("127.0.0.1", silent.local_endpoint().port())),
                 ombrixapi::TimeoutError);

    // A host that takes the token and never answers.
    start_host();
    write_whole(data_home.token_file(), "stored-token");
    host->script("EstablishConnection", simhost::Script::silence());
    EXPECT_THROW(connect(), ombrixapi::TimeoutError);
}

TEST_F(ConnectionSetup, LocalhostIsLookedForOnIpv4First) {
    // Someone else listening on [::1] at the port the host has on 127.0.0.1.
    start_host();
    boost::system::error_code error;
    boost::asio::ip::tcp::acceptor other(context);
    other.open(boost::asio::ip::tcp::v6(), error);
    if (!error) other.bind({boost::asio::ip::make_address("::1"), host->port()}, error);
    if (!error) other.listen(boost::asio::socket_base::max_listen_connections, error);
    if (error) GTEST_SKIP() << "no IPv6 loopback here: " << error.message();
    int others_connections = 0;
    boost::asio::co_spawn(context, [&]() -> boost::asio::awaitable<void> {
        for (;;) {
            auto socket = co_await other.async_accept(boost::asio::use_awaitable);
            ++others_connections;
        }
    }, boost::asio::detached);

    const auto client = testsupport::run_coroutine(
        context, vorivaver::connect_ombrix_stage(HostAddress{"localhost", host->port()}, token));
    ASSERT_TRUE(client);
    EXPECT_EQ(host->received_methods(), (Methods{"RegisterPlugin", "EstablishConnection"}));
    EXPECT_EQ(others_connections, 0);
    EXPECT_TRUE(log.contains("WebSocket接続が確立しました: ws://localhost:" + std::to_string(host->port())));
}

TEST_F(ConnectionSetup, WaitsForTheUserToEnableThePluginThenRegistersItsPath) {
    start_host(HostOptions{.enable_mode = EnableMode::after_delay, .enable_delay = 1300ms});
    connect();
    const auto methods = host->received_methods();
    ASSERT_GE(methods.size(), 5u);
    EXPECT_EQ(methods.back(), "RegisterPluginPath");
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "RegisterPluginPath"), 1);
    std::vector<std::chrono::steady_clock::time_point> polls;
    for (const auto& request : host->received())
        if (request.method == "GetConnectionStatus") polls.push_back(request.received_at);
    ASSERT_GE(polls.size(), 2u);
    for (std::size_t i = 1; i < polls.size(); ++i) EXPECT_GE(polls[i] - polls[i - 1], 450ms);
    ASSERT_TRUE(host->plugin_path().has_value());
    EXPECT_EQ(*host->plugin_path(), utf8(vorivaver::platform::executable_path()));
    EXPECT_TRUE(std::filesystem::path(*host->plugin_path()).is_absolute());
}

TEST_F(ConnectionSetup, AnEnabledPluginSkipsThePollAndThePath) {
    start_host(HostOptions{.enable_mode = EnableMode::immediately});
    connect();
    connect();
    const auto methods = host->received_methods();
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "GetConnectionStatus"), 0);
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "RegisterPluginPath"), 0);
}

TEST_F(ConnectionSetup, ProbesSilentlyUntilTheHostListens) {
    boost::asio::ip::tcp::acceptor reserve(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
    const std::uint16_t port = reserve.local_endpoint().port();
    reserve.close();

    bool connected = false;
    boost::asio::co_spawn(context, vorivaver::wait_for_websocket("127.0.0.1", port),
                          [&](std::exception_ptr failure) { connected = !failure; });
    testsupport::run_until(context, [] { return false; }, 1200ms);
    EXPECT_FALSE(connected);
    EXPECT_TRUE(log.lines().empty()) << "a refused probe logs nothing";

    start_host(HostOptions{.port = port});
    ASSERT_TRUE(testsupport::run_until(context, [&] { return connected; }));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"WebSocket接続が確立しました: ws://127.0.0.1:" + std::to_string(port)}));
}

TEST_F(ConnectionSetup, APeerThatDoesNotSpeakWebSocketFailsTheProbe) {
    boost::asio::ip::tcp::acceptor acceptor(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
    const std::uint16_t port = acceptor.local_endpoint().port();
    boost::asio::co_spawn(context, [&]() -> boost::asio::awaitable<void> {
        auto socket = co_await acceptor.async_accept(boost::asio::use_awaitable);
        const std::string answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        co_await boost::asio::async_write(socket, boost::asio::buffer(answer), boost::asio::use_awaitable);
    }, boost::asio::detached);
    EXPECT_THROW(testsupport::run_coroutine(context, vorivaver::wait_for_websocket("127.0.0.1", port)),
                 ombrixapi::WebSocketError);
}

}  // namespace
