#pragma once
// The program's compiled-in constants: vORivaver has no command line and no settings.

#include <string_view>

namespace vorivaver {

inline constexpr std::string_view APP_NAME = "vORivaver";  // plugin name, window caption, parameter group
inline constexpr std::string_view APP_AUTHOR = "Quelfa";    // author part of the data directory
inline constexpr std::string_view TOKEN_FILE = "token.txt";
inline constexpr int SCREEN_WIDTH = 400;
inline constexpr int SCREEN_HEIGHT = 500;
inline constexpr std::string_view DEVELOPER = "Quelfa Inc.";
inline constexpr std::string_view VERSION = "1.0.1";

// Where the host listens for plugins.
inline constexpr std::string_view HOST_NAME = "localhost";
inline constexpr int HOST_PORT = 22022;

}  // namespace vorivaver
