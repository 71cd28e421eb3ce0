// ombrix-stage-sim: the simulated host as a program, for trying a plugin by hand.

#include "arguments.hpp"
#include "command_line.hpp"
#include "console_commands.hpp"
#include "host_commands.hpp"

#include "simhost/simulated_host.hpp"

#include "ombrixapi/utils.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/system/system_error.hpp>

#include <csignal>
#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr int EXIT_CANNOT_LISTEN = 1;
constexpr int EXIT_BAD_INPUT = 2;

int complain(const std::string& message) {
    std::cerr << "ombrix-stage-sim: " << message << std::endl;
    return EXIT_BAD_INPUT;
}

// The host names the address and port that it could not listen on in front of the error
// code's own text, which carries Boost's source location: the user gets the place and the
// system's reason alone.
std::string listen_failure(const boost::system::system_error& error) {
    std::string place = error.what();
    const std::string code_text = std::string(": ") + error.code().what();
    if (place.ends_with(code_text)) place.erase(place.size() - code_text.size());
    return "cannot listen on " + place + ": " + error.code().message();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace simhost;
    program::ProgramOptions options;
    try {
        options = program::parse_command_line(program::utf8_arguments(argc, argv));
    } catch (const std::runtime_error& error) {
        complain(error.what());
        std::cerr << "Try 'ombrix-stage-sim --help'." << std::endl;
        return EXIT_BAD_INPUT;
    }
    if (options.help) {
        std::cout << program::usage();
        return 0;
    }

    boost::asio::io_context context;
    std::optional<SimulatedHost> host;
    try {
        if (options.fixture_file) options.host.fixture = read_fixture_file(*options.fixture_file);
        host.emplace(context.get_executor(), options.host);
    } catch (const FixtureError& error) {
        return complain(error.what());
    } catch (const boost::system::system_error& error) {
        std::cerr << "ombrix-stage-sim: " << listen_failure(error) << std::endl;
        return EXIT_CANNOT_LISTEN;
    }

    boost::asio::signal_set signals(context, SIGINT, SIGTERM);
#ifdef SIGBREAK
    signals.add(SIGBREAK);  // Ctrl-Break in a Windows console
#endif
    signals.async_wait([&](const boost::system::error_code& error, int) {
        if (error) return;
        std::cout << "stopping" << std::endl;
        host->stop();
        context.stop();
    });

    if (options.enable_by_console)
        std::cout << "type \"enable\" or \"disable\" to enable or disable the registered plugins" << std::endl;
    // Model ids and the user's own line come back in what the console says: written as the
    // host writes its log, control characters escaped.
    const program::ConsoleCommands console(context.get_executor(), [&](const std::string& line) {
        program::carry_out_command(*host, line, [](std::string_view text) {
            std::cout << ombrixapi::printable_text(text) << std::endl;
        });
    });

    context.run();
    return 0;
}
