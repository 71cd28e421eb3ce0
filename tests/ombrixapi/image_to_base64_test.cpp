// Icons travel as Base64 of the file's bytes; unreadable files give no value and a log line.

#include "ombrixapi/utils.hpp"
#include "log_capture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

std::string write_temp(const std::string& name, const std::string& bytes) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(ImageToBase64, EncodesFileBytesPerRfc4648) {
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\xfb\xff\x00", 3), "+/8A"},
    };
    for (const auto& [bytes, encoded] : vectors) {
        EXPECT_EQ(ombrixapi::image_to_base64(write_temp("icon.bin", bytes)), encoded) << encoded;
    }
}

TEST(ImageToBase64, LogsAndGivesNothingForUnreadableFiles) {
    testsupport::LogCapture log;
    const std::string missing = testing::TempDir() + "no-such-icon.png";
    EXPECT_EQ(ombrixapi::image_to_base64(missing), std::nullopt);
    EXPECT_TRUE(log.contains("File '" + missing + "' not found."));

    EXPECT_EQ(ombrixapi::image_to_base64(testing::TempDir()), std::nullopt);
    EXPECT_TRUE(log.contains_prefix("An error occurred: "));
}

}  // namespace
