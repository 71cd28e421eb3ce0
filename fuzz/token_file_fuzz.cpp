// The app's token file reader: the input as the token file in a data directory of its own
// (XDG_DATA_HOME), read back with read_file. Valid UTF-8 must come back byte for byte with
// no log line; anything else must give no value and exactly the "not valid UTF-8" line.

#include "scratch_directory.hpp"
#include "utf8_oracle.hpp"

#include "constants.hpp"
#include "files/token_store.hpp"
#include "ombrixapi/log.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> log_lines;

std::filesystem::path token_path() {
    static const std::filesystem::path path = fuzz::scratch_directory() / vorivaver::APP_NAME / vorivaver::TOKEN_FILE;
    return path;
}

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "token file reader: %s\n", what);
    for (const auto& line : log_lines) std::fprintf(stderr, "  log: %s\n", line.c_str());
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("XDG_DATA_HOME", fuzz::scratch_directory().c_str(), 1);
    std::filesystem::create_directories(token_path().parent_path());
    ombrixapi::set_log_sink([](std::string_view line) { log_lines.emplace_back(line); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    fuzz::write_scratch_file(token_path(), content);
    log_lines.clear();
    const std::optional<std::string> read = vorivaver::read_file(vorivaver::TOKEN_FILE);
    if (fuzz::is_well_formed(content)) {
        if (!read) fault("valid UTF-8 gave no value");
        if (*read != content) fault("valid UTF-8 came back changed");
        if (!log_lines.empty()) fault("a valid file was logged as an error");
    } else {
        if (read) fault("invalid UTF-8 gave a value");
        const std::string expected = "Error reading file: '" + token_path().string() + "' is not valid UTF-8 text";
        if (log_lines != std::vector<std::string>{expected}) fault("invalid UTF-8 without its log line");
    }
    return 0;
}
