#pragma once
// The program's compiled-in constants. The only setting is the host's plugin port, which the
// command line can change (command_line.hpp).

#include <string_view>

namespace vorivaver {

inline constexpr std::string_view APP_NAME = "vORivaver";  // plugin name, window caption, parameter group
inline constexpr std::string_view APP_AUTHOR = "Quelfa";    // author part of the data directory
inline constexpr std::string_view TOKEN_FILE = "token.txt";
inline constexpr std::string_view LOG_FILE = "vorivaver.log";  // beside the token; see log_file.hpp
inline constexpr std::string_view LOCK_FILE = "vorivaver.lock";  // see single_instance.hpp
inline constexpr int SCREEN_WIDTH = 400;
inline constexpr int SCREEN_HEIGHT = 500;
inline constexpr std::string_view DEVELOPER = "Quelfa Inc.";
inline constexpr std::string_view VERSION = "1.0.1";

// Where the host listens for plugins (the port by default: the host lets users change it).
inline constexpr std::string_view HOST_NAME = "localhost";
inline constexpr int HOST_PORT = 22022;

}  // namespace vorivaver
