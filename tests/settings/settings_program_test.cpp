// The real program and its settings file: the template written at the first start, --help
// naming the file, and a broken file refused while the program goes on.
#include "settings/settings_template.hpp"
#include "simhost/simulated_host.hpp"
#include "read_whole.hpp"
#include "vorivaver_program.hpp"
#include "wait_until.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testsupport::read_whole;

TEST(SettingsProgram, HelpNamesTheFile) {
    testsupport::DataHome data_home;
    auto help = testsupport::start_vorivaver(data_home, {"--help"});
    EXPECT_EQ(help->wait_for_exit(), 0);
    const auto path = testsupport::utf8(data_home.app_directory() / "settings.toml");
    EXPECT_TRUE(help->wait_for_exact_line("  " + path, std::chrono::seconds(0)));
}

TEST(SettingsProgram, WritesTheTemplateAtStartAndRefusesABrokenFileWhileRunning) {
    testsupport::DataHome data_home;
    const auto settings_file = data_home.app_directory() / "settings.toml";
    simhost::SimulatedHostThread host;
    auto program = testsupport::start_vorivaver(data_home, {"--port", std::to_string(host.port())});
    ASSERT_TRUE(program->wait_for_line([](const std::string& line) { return line.starts_with("File written successfully: "); }));
    EXPECT_EQ(read_whole(settings_file), vorivaver::settings_template());

    std::ofstream(settings_file, std::ios::binary | std::ios::trunc) << "[dead_zone\n";
    const std::string refused = "Settings file " + testsupport::utf8(settings_file) + " refused: line 1, column ";
    EXPECT_TRUE(program->wait_for_line([&](const std::string& line) { return line.starts_with(refused); }));
    std::ofstream(settings_file, std::ios::binary | std::ios::trunc) << "[dead_zone]\nsticks = 0.1\n";
    EXPECT_TRUE(program->wait_for_exact_line("Settings read from " + testsupport::utf8(settings_file)));

    ASSERT_TRUE(program->request_end());
    EXPECT_EQ(program->wait_for_exit(), 0);
}

}  // namespace
