// One vorivaver at a time: the lock has one holder at a time, is free again once its
// holder is gone (a crash included) and never goes through a symbolic link; a second
// program ends at once and touches nothing while the first runs on.

#include "program/single_instance.hpp"
#include "log_capture.hpp"
#include "private_access.hpp"
#include "read_whole.hpp"
#include "vorivaver_program.hpp"
#include "wait_until.hpp"
#include "simhost/simulated_host.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testsupport::read_whole;
using vorivaver::platform::InstanceLock;

TEST(InstanceLock, HasOneHolderAtATime) {
    testsupport::DataHome folder;
    const auto lock_file = folder.root() / "vorivaver.lock";
    {
        const InstanceLock first(lock_file);
        EXPECT_TRUE(first.held());
        const InstanceLock second(lock_file);
        EXPECT_FALSE(second.held());
#ifndef _WIN32
        EXPECT_EQ(testsupport::private_access_problem(lock_file), "");  // (a named mutex on Windows: no file)
#endif
    }
    const InstanceLock after(lock_file);
    EXPECT_TRUE(after.held()) << "the holder's end frees the lock";
}

#ifndef _WIN32  // on Windows the lock is a named mutex: there is no file to link
TEST(InstanceLock, RefusesASymbolicLinkInItsPlace) {
    testsupport::DataHome folder;
    const auto target = folder.root() / "elsewhere.txt";
    std::ofstream(target) << "kept";
    std::filesystem::create_symlink(target, folder.root() / "vorivaver.lock");
    EXPECT_THROW(InstanceLock(folder.root() / "vorivaver.lock"), std::system_error);
    EXPECT_EQ(read_whole(target), "kept");
}
#endif

TEST(SingleInstance, SeesAnotherCopyOfTheSameUser) {
    testsupport::DataHome data_home;  // the folder is made by the first copy
    const vorivaver::SingleInstance first;
    EXPECT_FALSE(first.another_running());
    EXPECT_EQ(testsupport::private_access_problem(data_home.app_directory()), "");
#ifndef _WIN32
    EXPECT_TRUE(std::filesystem::exists(data_home.app_directory() / "vorivaver.lock"));
#endif
    const vorivaver::SingleInstance second;
    EXPECT_TRUE(second.another_running());
}

TEST(SingleInstance, RunsOnWhenItCannotCheck) {
    testsupport::DataHome data_home;
    std::ofstream(data_home.app_directory()) << "a file where the data folder belongs";
    testsupport::LogCapture log;
    const vorivaver::SingleInstance instance;
    EXPECT_FALSE(instance.another_running());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains_prefix("Cannot check whether vORivaver is already running: ")) << log.lines()[0];
}

TEST(SecondProgram, EndsAtOnceWithoutTouchingAnythingWhileTheFirstRunsOn) {
    testsupport::DataHome data_home;
    simhost::SimulatedHostThread host;
    const auto start = [&] { return testsupport::start_vorivaver(data_home, {"--port", std::to_string(host.port())}); };
    // What reaches the host when a program connects (the motion discovery that follows goes
    // on at its own pace and is left out).
    const auto registrations = [&] {
        std::vector<std::string> found;
        for (const auto& method : host.call([](simhost::SimulatedHost& h) { return h.received_methods(); }))
            if (method == "RegisterPlugin" || method == "EstablishConnection") found.push_back(method);
        return found;
    };

    auto first = start();
    ASSERT_TRUE(first->wait_for_line([](const std::string& line) { return line.starts_with("File written successfully: "); }));
    ASSERT_TRUE(testsupport::wait_until([&] { return registrations().size() == 2; }));
    const auto token = read_whole(data_home.token_file());

    auto second = start();
    EXPECT_EQ(second->wait_for_exit(), 0);
    EXPECT_EQ(second->lines(), std::vector<std::string>{"vORivaver is already running: this copy ends."});
    EXPECT_TRUE(second->error_lines().empty());
    EXPECT_EQ(read_whole(data_home.token_file()), token);
    const auto log = read_whole(data_home.app_directory() / "vorivaver.log");
    EXPECT_EQ(log.find("already running"), std::string::npos);
    EXPECT_EQ(log.find("started"), log.rfind("started")) << "one run's line: the first copy's";
    EXPECT_EQ(registrations(), (std::vector<std::string>{"RegisterPlugin", "EstablishConnection"}))
        << "the second copy never reached the host";

    // The first still runs and still hears the host.
    host.call([](simhost::SimulatedHost& h) { h.set_enabled(false); });
    EXPECT_TRUE(first->wait_for_line([](const std::string& line) { return line.starts_with("Event: NotifyEnabledChanged"); }));

    // A copy that dies leaves no lock behind.
    first->kill();
    EXPECT_FALSE(first->wait_for_exit().has_value());
    auto third = start();
    EXPECT_TRUE(third->wait_for_exact_line("WebSocket接続が確立しました: ws://localhost:" + std::to_string(host.port())));
    ASSERT_TRUE(third->request_end());
    EXPECT_EQ(third->wait_for_exit(), 0) << [&] {
        std::string errors;
        for (const auto& line : third->error_lines()) errors += line + "\n";
        return errors;
    }();
}

}  // namespace
