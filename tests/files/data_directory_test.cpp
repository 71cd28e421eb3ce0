// Where the plugin keeps its files: the override every platform honours, on Linux the XDG
// rule it falls back to, and the warnings for a folder others may write to or own.

#include "files/data_folder.hpp"
#include "data_home.hpp"
#include "environment.hpp"
#include "log_capture.hpp"
#include "test_programs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using testsupport::set_environment;
using testsupport::unset_environment;

// Sets a variable for the life of the object and then restores what was there.
class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        value ? set_environment(name_, *value) : unset_environment(name_);
    }
    ~ScopedVariable() { old_ ? set_environment(name_, *old_) : unset_environment(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

TEST(DataDirectory, TheOverrideNamesTheFolderItself) {
    const auto folder = std::filesystem::temp_directory_path() / "vorivaver-override";
    const ScopedVariable chosen("VORIVAVER_DATA_DIR", testsupport::utf8(folder));
    EXPECT_EQ(vorivaver::data_directory(), folder);
    EXPECT_EQ(vorivaver::get_app_data_path("token.txt"), folder / "token.txt");
}

TEST(DataDirectory, ARelativeOverrideIsTakenFromTheCurrentDirectory) {
    const ScopedVariable chosen("VORIVAVER_DATA_DIR", "portable-data");
    EXPECT_EQ(vorivaver::data_directory(), std::filesystem::current_path() / "portable-data");
}

#ifdef __linux__
TEST(DataDirectory, WithoutTheOverrideLinuxFollowsXdgDataHome) {
    const ScopedVariable no_override("VORIVAVER_DATA_DIR", std::nullopt);
    {
        const ScopedVariable data_home("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(vorivaver::data_directory(), std::filesystem::path("/srv/data/vORivaver"));
    }
    const ScopedVariable home("HOME", "/home/someone");
    for (const std::optional<std::string>& ignored : {std::optional<std::string>("relative/data"),
                                                     std::optional<std::string>(""), std::optional<std::string>()}) {
        const ScopedVariable data_home("XDG_DATA_HOME", ignored);
        EXPECT_EQ(vorivaver::data_directory(), std::filesystem::path("/home/someone/.local/share/vORivaver"));
    }
}
#endif

#ifndef _WIN32  // (on Windows the test has no way to widen a folder's access list for writing)
TEST(DataDirectory, AFolderOthersMayWriteToGetsOneWarning) {
    testsupport::DataHome data_home;
    std::filesystem::create_directories(data_home.app_directory());
    std::filesystem::permissions(data_home.app_directory(), std::filesystem::perms::owner_all);
    testsupport::LogCapture log;
    vorivaver::warn_if_data_directory_shared();
    EXPECT_TRUE(log.lines().empty()) << "a private folder";

    std::filesystem::permissions(data_home.app_directory(), std::filesystem::perms::all);
    vorivaver::warn_if_data_directory_shared();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Warning: other users may write to the data folder '" +
                                                     testsupport::utf8(data_home.app_directory()) +
                                                     "': they could replace the token, the settings or the log"}));
}

TEST(DataDirectory, AFolderOfAnotherUserGetsAWarning) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    testsupport::DataHome data_home;
    std::filesystem::create_directories(data_home.app_directory());
    std::filesystem::permissions(data_home.app_directory(), std::filesystem::perms::owner_all);
    ASSERT_EQ(chown(data_home.app_directory().c_str(), 65534, 65534), 0);
    testsupport::LogCapture log;
    vorivaver::warn_if_data_directory_shared();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Warning: the data folder '" +
                                                     testsupport::utf8(data_home.app_directory()) +
                                                     "' belongs to another user: they could replace the token, the "
                                                     "settings or the log"}));
}
#endif

}  // namespace
