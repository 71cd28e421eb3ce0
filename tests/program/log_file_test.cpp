// The log file: flushed lines in an owner-only file, rotation with one older file, what
// stands in the file's place left alone, and the program's log on standard output and in
// the file.

#include "program/log_file.hpp"
#include "data_home.hpp"
#include "private_access.hpp"
#include "read_whole.hpp"
#include "test_programs.hpp"
#include "ombrixapi/log.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using testsupport::read_whole;
using vorivaver::LogFile;

using testsupport::private_access_problem;

class LogFileTest : public ::testing::Test {
protected:
    testsupport::DataHome folder;
    const std::filesystem::path path = folder.app_directory() / "vorivaver.log";
    const std::filesystem::path older = folder.app_directory() / "vorivaver.old.log";
};

TEST_F(LogFileTest, AppendsEachLineAtOnceToAFileForItsOwnerAlone) {
    {
        LogFile log(path);  // its folder does not exist yet
        ASSERT_TRUE(log.is_open()) << log.failure();
        EXPECT_EQ(log.older_path(), older);
        EXPECT_TRUE(log.write("WebSocket接続が確立しました: ws://localhost:22022"));
        EXPECT_EQ(read_whole(path), "WebSocket接続が確立しました: ws://localhost:22022\n") << "flushed with its line";
        EXPECT_EQ(private_access_problem(path), "");
        EXPECT_EQ(private_access_problem(folder.app_directory()), "");
    }
    {
        // A later run appends to its own private file.
        LogFile log(path);
        EXPECT_TRUE(log.write("second run"));
    }
    EXPECT_EQ(read_whole(path), "WebSocket接続が確立しました: ws://localhost:22022\nsecond run\n");
    EXPECT_EQ(private_access_problem(path), "");

    // A file that had been opened up to others is taken back, its lines kept.
    testsupport::widen_access(path);
    ASSERT_NE(private_access_problem(path), "");
    LogFile log(path);
    EXPECT_TRUE(log.write("third run"));
    EXPECT_EQ(read_whole(path), "WebSocket接続が確立しました: ws://localhost:22022\nsecond run\nthird run\n");
    EXPECT_EQ(private_access_problem(path), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.app_directory()), {}), 1)
        << "nothing but the log file is left in its folder";
}

TEST_F(LogFileTest, MakesWayForANewFileAtTheLimitKeepingOneOlderFile) {
    LogFile log(path, 20);  // room for two lines of "line N\n"
    for (int n = 1; n <= 9; ++n) {
        ASSERT_TRUE(log.write("line " + std::to_string(n)));
        EXPECT_LE(std::filesystem::file_size(path), 20u);
    }
    EXPECT_EQ(read_whole(older), "line 7\nline 8\n");
    EXPECT_EQ(read_whole(path), "line 9\n");
    EXPECT_EQ(private_access_problem(path), "");
    EXPECT_EQ(private_access_problem(older), "");

    // A line longer than the limit has a file to itself.
    const std::string long_line(30, 'x');
    ASSERT_TRUE(log.write(long_line));
    EXPECT_EQ(read_whole(older), "line 9\n");
    EXPECT_EQ(read_whole(path), long_line + "\n");
    ASSERT_TRUE(log.write("after"));
    EXPECT_EQ(read_whole(older), long_line + "\n");
    EXPECT_EQ(read_whole(path), "after\n");
}

TEST_F(LogFileTest, AFullFileFromAnEarlierRunMakesWayAtTheFirstLine) {
    std::filesystem::create_directories(folder.app_directory());
    std::ofstream(path, std::ios::binary) << std::string(15, 'e') << "\n";
    LogFile log(path, 20);
    ASSERT_TRUE(log.write("line 1"));
    EXPECT_EQ(read_whole(older), std::string(15, 'e') + "\n");
    EXPECT_EQ(read_whole(path), "line 1\n");
}

TEST_F(LogFileTest, LeavesWhatStandsInItsPlaceAndWritesNothing) {
    std::filesystem::create_directories(folder.app_directory());
#ifndef _WIN32
    // (Making a symbolic link takes a privilege on Windows that a user lacks by default.)
    const auto target = folder.root() / "elsewhere.txt";
    std::ofstream(target) << "not the log\n";
    std::filesystem::create_symlink(target, path);
    {
        LogFile log(path);
        EXPECT_FALSE(log.is_open());
        EXPECT_NE(log.failure().find("is a symbolic link; it is not followed"), std::string::npos) << log.failure();
        EXPECT_FALSE(log.write("a line"));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(read_whole(target), "not the log\n");
    std::filesystem::remove(path);
#endif

    std::filesystem::create_directory(path);
    {
        LogFile log(path);
        EXPECT_FALSE(log.is_open());
        EXPECT_NE(log.failure().find("is a directory"), std::string::npos) << log.failure();
        EXPECT_FALSE(log.write("a line"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));

    // A data folder that cannot be made: a file stands where it would be.
    const auto blocked = folder.root() / "blocked";
    std::ofstream(blocked) << "a file";
    LogFile nowhere(blocked / "vorivaver.log");
    EXPECT_FALSE(nowhere.is_open());
    EXPECT_FALSE(nowhere.failure().empty());
}

TEST_F(LogFileTest, StopsWhenTheOlderFileCannotBeReplaced) {
    std::filesystem::create_directories(older / "in the way");
    LogFile log(path, 10);
    ASSERT_TRUE(log.write("12345678"));
    EXPECT_FALSE(log.write("the line that needs a new file"));
    EXPECT_FALSE(log.is_open());
    EXPECT_NE(log.failure().find("the older log file"), std::string::npos) << log.failure();
    EXPECT_FALSE(log.write("later"));
    EXPECT_EQ(read_whole(path), "12345678\n") << "what was written stays";
}

#ifdef _WIN32  // elsewhere an open file can be renamed
TEST_F(LogFileTest, WhileAnotherProgramHoldsTheFileItGoesOnInItAndRotatesLater) {
    LogFile log(path, 10);
    ASSERT_TRUE(log.write("12345678"));
    // A viewer that opened the file without letting it be renamed.
    HANDLE viewer = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(log.write("while held"));
    CloseHandle(viewer);
    EXPECT_TRUE(log.write("after"));
    EXPECT_TRUE(log.is_open());
    EXPECT_EQ(read_whole(older), "12345678\nwhile held\n");
    EXPECT_EQ(read_whole(path), "after\n");
}
#endif

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(ProgramLog, WritesEveryLineToStandardOutputAndTheFileAfterALineOfItsOwn) {
    testsupport::DataHome data_home;
    testing::internal::CaptureStdout();
    {
        const vorivaver::ProgramLog log(23456);
        ombrixapi::log_line("WebSocket接続が確立しました: ws://localhost:23456");
        ombrixapi::log_line("");
    }
    ombrixapi::log_line("after the log has gone");
    EXPECT_EQ(lines_of(testing::internal::GetCapturedStdout()),
              (std::vector<std::string>{"WebSocket接続が確立しました: ws://localhost:23456", "", "after the log has gone"}));

    const auto file = lines_of(read_whole(data_home.app_directory() / "vorivaver.log"));
    ASSERT_EQ(file.size(), 3u);
    EXPECT_TRUE(std::regex_match(
        file[0], std::regex(R"(---- vORivaver 1\.0\.1 started \d{4}-\d\d-\d\d \d\d:\d\d:\d\d, plugin port 23456 ----)")))
        << file[0];
    EXPECT_EQ(file[1], "WebSocket接続が確立しました: ws://localhost:23456");
    EXPECT_EQ(file[2], "");
}

TEST(ProgramLog, SaysOnceThatTheFileIsNotWrittenAndLogsOnStandardOutput) {
    testsupport::DataHome data_home;
    std::filesystem::create_directories(data_home.app_directory() / "vorivaver.log");
    testing::internal::CaptureStdout();
    {
        const vorivaver::ProgramLog log(22022);
        ombrixapi::log_line("one");
        ombrixapi::log_line("two");
    }
    const auto lines = lines_of(testing::internal::GetCapturedStdout());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "The log file is not written (logging to standard output only): '" +
                            testsupport::utf8(data_home.app_directory() / "vorivaver.log") + "' is a directory");
    EXPECT_EQ(lines[1], "one");
    EXPECT_EQ(lines[2], "two");
}

}  // namespace
