#pragma once
// The wave plugin: registers with Ombrix Stage (keeping its token between runs), waits
// until the user enables it, moves the live parameter "ExampleWave" through one period of
// a sine wave, starts the first motion of every model shown, and closes its connection.

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <filesystem>

namespace wave_plugin {

struct Settings {
    int port = 22022;                                     // the host's plugin port
    std::filesystem::path token_file = "wave_plugin.token";
    std::chrono::milliseconds frame{50};                  // time between two values
    int frames = 40;                                      // values in one period of the wave
    std::chrono::seconds enable_wait{60};                 // how long the user has to enable it
};

// Runs the plugin to its end on the current executor. Returns 0 when it ran through and
// 1 when the host could not be reached, refused or failed to answer; each failure is
// reported on standard error in one line.
boost::asio::awaitable<int> run(Settings settings);

}  // namespace wave_plugin
