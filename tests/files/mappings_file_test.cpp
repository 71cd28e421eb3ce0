// gamecontrollerdb.txt as outside input: read without following a link or waiting on a
// FIFO, bounded in bytes and in mapping lines, and silent when there is none.
#include "files/mappings_file.hpp"
#include "data_home.hpp"
#include "log_capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using vorivaver::first_mapping_lines;
using vorivaver::read_mappings_file;

// One line of the database's form, told apart by its number.
std::string mapping(int n) {
    return "03000000" + std::to_string(100000 + n) + "0000000000000000,Pad " + std::to_string(n) + ",a:b0,platform:Linux,";
}

class MappingsFile : public ::testing::Test {
protected:
    std::filesystem::path file() const { return data_home.app_directory() / "gamecontrollerdb.txt"; }
    void write(const std::string& content) const {
        std::filesystem::create_directories(data_home.app_directory());
        std::ofstream(file(), std::ios::binary) << content;
    }

    testsupport::DataHome data_home;
    testsupport::LogCapture log;
};

TEST_F(MappingsFile, NoneIsNothingAndSaysNothing) {
    EXPECT_EQ(read_mappings_file(), std::nullopt);
    std::filesystem::create_directories(data_home.app_directory());
    EXPECT_EQ(read_mappings_file(), std::nullopt);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MappingsFile, TheMappingLinesAreTakenWithoutCommentsOrBlankLines) {
    write("# the community database\n\n" + mapping(1) + "\r\n   \n  # indented comment\n" + mapping(2));
    EXPECT_EQ(read_mappings_file(), mapping(1) + "\r\n" + mapping(2) + "\n");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MappingsFile, AFileThatIsNoPlainSmallFileIsNeitherFollowedNorWaitedOn) {
    const auto elsewhere = data_home.root() / "elsewhere.txt";
    std::ofstream(elsewhere, std::ios::binary) << mapping(1) << '\n';
    const struct {
        const char* name;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"too large", [&] { write(std::string(vorivaver::MAPPINGS_FILE_LIMIT + 1, '#')); }, "is larger than 8388608 bytes"},
        {"a folder", [&] { std::filesystem::create_directories(file()); }, ""},
#ifndef _WIN32
        {"a link", [&] { std::filesystem::create_symlink(elsewhere, file()); }, "is a symbolic link; it is not followed"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file().c_str(), 0600), 0); }, "is not a regular file"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(file());
        std::filesystem::create_directories(data_home.app_directory());
        c.make();
        log.clear();
        EXPECT_EQ(read_mappings_file(), std::nullopt);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.lines()[0].starts_with("Controller mappings not read: ")) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
    }
}

TEST_F(MappingsFile, AtMostTwentyThousandMappingLinesAreTakenAndOneLineCountsTheRest) {
    std::string content;
    for (int n = 0; n < 25'000; ++n) content += mapping(n) + (n % 1000 == 0 ? "\n# a comment\n\n" : "\n");
    write(content);
    const auto taken = read_mappings_file();
    ASSERT_TRUE(taken);
    EXPECT_EQ(std::count(taken->begin(), taken->end(), '\n'), 20'000);
    EXPECT_TRUE(taken->ends_with(mapping(19'999) + "\n"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Controller mappings: the first 20000 mapping lines of '" +
                                                    testsupport::utf8(file()) + "' taken, 5000 more left out"});
}

TEST(FirstMappingLines, CountsOnlyMappingLines) {
    const struct {
        const char* text;
        std::size_t most;
        const char* taken;
        std::size_t left_out;
    } cases[] = {
        {"", 2, "", 0},
        {"a\nb\nc", 2, "a\nb\n", 1},
        {"#x\na\n\n#y\nb\n", 1, "a\n", 1},
        {"a\n", 0, "", 1},
        {"\n\n \t\n", 1, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = first_mapping_lines(c.text, c.most);
        EXPECT_EQ(result.text, c.taken);
        EXPECT_EQ(result.left_out, c.left_out);
    }
}

}  // namespace
