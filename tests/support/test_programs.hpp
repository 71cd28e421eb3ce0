#pragma once
// The project's programs as tests start them: they are built into the same folder as the
// test programs.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
// Without Winsock 1, which must not come before Asio's Winsock 2.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace testsupport {

/// The folder holding the running test program.
inline std::filesystem::path test_program_folder() {
#ifdef _WIN32
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
        buffer.resize(buffer.size() * 2);
    }
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

/// The path of the project's program `name` ("vorivaver", "ombrix-stage-sim"), with the
/// platform's suffix for executables.
inline std::filesystem::path program_path(const std::string& name) {
#ifdef _WIN32
    return test_program_folder() / (name + ".exe");
#else
    return test_program_folder() / name;
#endif
}

/// A path as UTF-8 text, the form ChildProcess and the host take.
inline std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#ifndef _WIN32
/// The path of the program `name` in a folder of PATH, for tests that need a system program.
inline std::optional<std::string> program_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const auto candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && std::filesystem::is_regular_file(candidate)) return candidate.string();
    }
    return std::nullopt;
}
#endif

}  // namespace testsupport
