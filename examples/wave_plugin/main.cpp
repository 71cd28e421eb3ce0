// wave_plugin: a small plugin for Ombrix Stage built on ombrixapi.
//
//   wave_plugin [--port N] [--token-file PATH]
//
// Exits with 0 when it ran through, 1 when the host could not be reached or failed, and
// 2 for a bad command line.
#include "plugin.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <charconv>
#include <exception>
#include <iostream>
#include <optional>
#include <string_view>

namespace {

std::optional<wave_plugin::Settings> parse_command_line(int argc, char** argv) {
    wave_plugin::Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 == argc) return std::nullopt;
        const std::string_view value = argv[++i];
        if (option == "--port") {
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), settings.port);
            if (error != std::errc{} || end != value.data() + value.size() || settings.port < 1 || settings.port > 65535)
                return std::nullopt;
        } else if (option == "--token-file") {
            settings.token_file = value;
        } else {
            return std::nullopt;
        }
    }
    return settings;
}

}  // namespace

// docs: begin
int main(int argc, char** argv) {
    const std::optional<wave_plugin::Settings> settings = parse_command_line(argc, argv);
    if (!settings) {
        std::cerr << "usage: wave_plugin [--port N] [--token-file PATH]\n";
        return 2;
    }
    boost::asio::io_context io;
    int status = 1;
    boost::asio::co_spawn(io, wave_plugin::run(*settings), [&status](std::exception_ptr failure, int result) {
        if (failure) std::rethrow_exception(failure);  // run() reports its own failures; not this one
        status = result;
    });
    io.run();  // returns once the plugin has closed its connection and nothing is left to do
    return status;
}
// docs: end
