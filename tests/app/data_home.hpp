#pragma once
// A fresh, empty per-user data directory for one test: XDG_DATA_HOME points into a new
// temporary directory for the life of the object.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

class DataHome {
public:
    DataHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorivaver-data-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
    }
    ~DataHome() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        unsetenv("XDG_DATA_HOME");
    }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path app_directory() const { return root_ / "vORivaver"; }
    std::filesystem::path token_file() const { return app_directory() / "token.txt"; }

private:
    std::filesystem::path root_;
};

}  // namespace testsupport
