// The real program with a FIFO in gamecontrollerdb.txt's place, or a link to one: nothing
// opens it at the start, so the program starts, connects and ends as it does without it.
#include "simhost/simulated_host.hpp"
#include "vorivaver_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace {

TEST(MappingsFileProgram, AFifoInTheFilesPlaceDoesNotHoldTheStartUp) {
    const struct {
        const char* name;
        std::function<void(const testsupport::DataHome&, const std::filesystem::path&)> make;
    } cases[] = {
        {"a FIFO", [](const auto&, const auto& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        {"a link to a FIFO",
         [](const auto& data_home, const auto& file) {
             const auto fifo = data_home.root() / "elsewhere";
             ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
             std::filesystem::create_symlink(fifo, file);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::DataHome data_home;
        std::filesystem::create_directories(data_home.app_directory());
        c.make(data_home, data_home.app_directory() / "gamecontrollerdb.txt");
        simhost::SimulatedHostThread host;
        auto program = testsupport::start_vorivaver(data_home, {"--port", std::to_string(host.port())});
        EXPECT_TRUE(program->wait_for_exact_line("WebSocket接続が確立しました: ws://localhost:" + std::to_string(host.port())));
        ASSERT_TRUE(program->request_end());
        EXPECT_EQ(program->wait_for_exit(), 0);
    }
}

}  // namespace
