// Runs the wave plugin against the simulated host, in-process, as a plugin's own test can:
// a first run that registers and waits to be enabled, a second run whose stored token the
// host has forgotten, and a run with no host at all.
#include "plugin.hpp"

#include <simhost/simulated_host.hpp>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json/value.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

using namespace std::chrono_literals;

int failures = 0;

void expect(bool condition, const std::string& what) {
    if (!condition) {
        std::cerr << "FAILED: " << what << '\n';
        ++failures;
    }
}

// Runs the plugin on an event loop of its own, to its end.
int run_plugin(const wave_plugin::Settings& settings) {
    boost::asio::io_context io;
    int status = -1;
    boost::asio::co_spawn(io, wave_plugin::run(settings), [&status](std::exception_ptr failure, int result) {
        if (failure) std::rethrow_exception(failure);
        status = result;
    });
    io.run();
    return status;
}

std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main() {
    const auto folder = std::filesystem::temp_directory_path() / ("wave_plugin_test." + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);

    simhost::HostOptions options;
    options.enable_mode = simhost::EnableMode::after_delay;
    options.enable_delay = 200ms;
    options.log = [](std::string_view) {};
    simhost::SimulatedHostThread host(options);

    wave_plugin::Settings settings;
    settings.port = host.port();
    settings.token_file = folder / "token";
    settings.frame = 5ms;
    settings.frames = 8;
    settings.enable_wait = 10s;

    // First run: registers, stores the token, waits for the user, drives the wave.
    expect(run_plugin(settings) == 0, "the first run ends with status 0");
    const auto tokens = host.call([](simhost::SimulatedHost& h) { return h.issued_tokens(); });
    expect(tokens.size() == 1, "the first run registers once");
    expect(!tokens.empty() && file_text(settings.token_file) == tokens.front(), "the token is stored");
    expect((std::filesystem::status(settings.token_file).permissions() & std::filesystem::perms::group_all) ==
               std::filesystem::perms::none,
           "the token file is its owner's alone");
    const auto values = host.call([](simhost::SimulatedHost& h) { return h.live_parameter_values(); });
    // The last value of a full period is sin(2 pi): zero, give or take rounding.
    expect(values.count("ExampleWave") && std::abs(values.at("ExampleWave").to_number<double>()) < 1e-9,
           "the wave ends where it started");
    const auto motions = host.call([](simhost::SimulatedHost& h) { return h.started_motions(); });
    expect(!motions.empty(), "the first motion of each model is started");
    expect(host.call([](simhost::SimulatedHost& h) { return h.open_connections(); }) == 0,
           "the plugin closes its connection");

    // Second run: the host has forgotten the token; the plugin registers again. Where the
    // platform has symbolic links, one stands in the token file's place and points at
    // another file, which must not receive the token.
    const auto other_file = folder / "other";
    std::ofstream(other_file) << "someone else's";
#ifndef _WIN32
    std::filesystem::remove(settings.token_file);
    std::filesystem::create_symlink(other_file, settings.token_file);
#endif
    host.call([](simhost::SimulatedHost& h) { h.forget_tokens(); });
    expect(run_plugin(settings) == 0, "a run with a forgotten token ends with status 0");
    const auto new_tokens = host.call([](simhost::SimulatedHost& h) { return h.issued_tokens(); });
    expect(new_tokens.size() == 2 && file_text(settings.token_file) == new_tokens.back(),
           "a forgotten token is replaced by a new registration");
    expect(file_text(other_file) == "someone else's", "the token is never written through a link");
    expect(!std::filesystem::is_symlink(settings.token_file) &&
               (std::filesystem::status(settings.token_file).permissions() & std::filesystem::perms::group_all) ==
                   std::filesystem::perms::none,
           "the new token file is its owner's alone");

    // No host: a clear failure, not a hang.
    const auto port = host.port();
    host.call([](simhost::SimulatedHost& h) { h.stop(); });
    settings.port = port;
    expect(run_plugin(settings) == 1, "a run without a host ends with status 1");

    std::filesystem::remove_all(folder);
    if (failures == 0) std::cout << "wave_plugin_test: all passed\n";
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
