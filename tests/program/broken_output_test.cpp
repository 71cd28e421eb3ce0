// The real program whose standard output nobody reads any more (the terminal closed, the
// reading end of a pipe gone): it runs on, and its log file has what it logged.

#include "data_home.hpp"
#include "read_whole.hpp"
#include "test_programs.hpp"
#include "wait_until.hpp"
#include "simhost/simulated_host.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using testsupport::read_whole;

TEST(BrokenOutput, TheProgramRunsOnAndLogsToItsFile) {
    testsupport::DataHome data_home;
    simhost::SimulatedHostThread host;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);  // nobody reads: every write to it fails
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    std::string program = testsupport::utf8(testsupport::program_path("vorivaver"));
    std::string option = "--port";
    std::string port = std::to_string(host.port());
    char* arguments[] = {program.data(), option.data(), port.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    ASSERT_EQ(spawned, 0);

    const bool connected = testsupport::wait_until([&] {
        const auto methods = host.call([](simhost::SimulatedHost& h) { return h.received_methods(); });
        return std::find(methods.begin(), methods.end(), "EstablishConnection") != methods.end();
    });
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string log = read_whole(data_home.app_directory() / "vorivaver.log");
    EXPECT_NE(log.find("WebSocket接続が確立しました: ws://localhost:" + port + "\n"), std::string::npos) << log;
}

}  // namespace
