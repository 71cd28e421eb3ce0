#pragma once
// A directory of the fuzz target's own under $TMPDIR (default /tmp), removed when the
// process exits normally, and the writing of its files.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

inline const std::filesystem::path& scratch_directory() {
    // Never destroyed, so the removal at exit can still read it.
    static const auto* directory = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vorivaver-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch_directory(), ignored);
        });
        return new std::filesystem::path(std::filesystem::absolute(pattern));
    }();
    return *directory;
}

/// Makes `content` the whole of a new file at `path`. The old file is removed first:
/// truncating it in place would make ext4 flush it at close, which costs milliseconds.
inline void write_scratch_file(const std::filesystem::path& path, std::string_view content) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::ofstream file(path, std::ios::binary);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!file.flush()) {
        std::perror(path.c_str());
        std::abort();
    }
}

}  // namespace fuzz
