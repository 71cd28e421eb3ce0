#pragma once
// A fresh, empty data directory for one test: VORIVAVER_DATA_DIR names a folder in a new
// temporary folder for the life of the object, on every platform.

#include "environment.hpp"
#include "temp_folder.hpp"
#include "test_programs.hpp"

#include <filesystem>
#include <string>

namespace testsupport {

class DataHome {
public:
    DataHome() : root_("vorivaver-data-") { set_environment(VARIABLE, utf8(app_directory())); }
    ~DataHome() { unset_environment(VARIABLE); }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

    /// The environment entry that points a program started by the test at this directory.
    std::pair<std::string, std::string> variable() const { return {VARIABLE, utf8(app_directory())}; }

    const std::filesystem::path& root() const { return root_.path(); }
    std::filesystem::path app_directory() const { return root() / "vORivaver"; }
    std::filesystem::path token_file() const { return app_directory() / "token.txt"; }

    static constexpr const char* VARIABLE = "VORIVAVER_DATA_DIR";

private:
    TempFolder root_;
};

}  // namespace testsupport
