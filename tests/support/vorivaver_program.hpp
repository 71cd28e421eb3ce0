#pragma once
// The real vorivaver program as the app's tests start it: its data folder is the test's
// own, and ChildProcess::request_end can ask it to end.

#include "child_process.hpp"
#include "data_home.hpp"
#include "test_programs.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/// SDL's dummy video driver on Linux, where SIGTERM ends the program. On Windows the real
/// one: its window (off-screen under Wine's null display driver) is what a close request
/// reaches.
#ifdef _WIN32
inline constexpr const char* VORIVAVER_VIDEO_DRIVER = "windows";
#else
inline constexpr const char* VORIVAVER_VIDEO_DRIVER = "dummy";
#endif

inline std::unique_ptr<ChildProcess> start_vorivaver(const DataHome& data_home,
                                                     const std::vector<std::string>& arguments = {}) {
    return std::make_unique<ChildProcess>(
        utf8(program_path("vorivaver")), arguments,
        std::map<std::string, std::string>{data_home.variable(), {"SDL_VIDEODRIVER", VORIVAVER_VIDEO_DRIVER}});
}

}  // namespace testsupport
