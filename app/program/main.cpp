// vORivaver: the program entry. The command line may name the host's plugin port; then one
// copy per user runs the frame loop until the window is closed (or SIGINT/SIGTERM, which
// SDL turns into the same quit event; on Windows a console's Ctrl-C or closing, see
// platform/desktop_program.hpp), logging to standard output and the log file.

#include "constants.hpp"
#include "files/data_folder.hpp"
#include "platform/desktop_program.hpp"
#include "platform/paths.hpp"
#include "program/command_line.hpp"
#include "program/event_loop.hpp"
#include "program/log_file.hpp"
#include "program/plugin_main.hpp"
#include "program/single_instance.hpp"
#include "settings/settings_file.hpp"
#include "ombrixapi/log.hpp"

#include <SDL.h>

#include <boost/asio/io_context.hpp>

#include <iostream>

namespace {

constexpr int EXIT_BAD_COMMAND_LINE = 2;

std::string data_file_location(std::string_view file_name) {
    try {
        return vorivaver::platform::utf8_text(vorivaver::get_app_data_path(file_name));
    } catch (const std::exception&) {
        return std::string(file_name) + " in vORivaver's data folder";
    }
}

int run(const vorivaver::HostAddress& host) {
    boost::asio::io_context context;
    const std::exception_ptr failure = vorivaver::run_to_end(context, vorivaver::main(host));
    if (!failure) return 0;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        vorivaver::platform::report_fatal_error(std::string("vORivaver cannot run: ") + error.what());
    } catch (...) {
        vorivaver::platform::report_fatal_error("vORivaver cannot run: unknown failure");
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    vorivaver::platform::prepare_desktop_program();
    vorivaver::CommandLine command_line;
    try {
        command_line = vorivaver::parse_command_line(argc, argv);
    } catch (const vorivaver::CommandLineError& error) {
        std::cerr << "vorivaver: " << error.what() << "\nTry 'vorivaver --help'." << std::endl;
        return EXIT_BAD_COMMAND_LINE;
    }
    if (command_line.help) {
        std::cout << vorivaver::usage(data_file_location(vorivaver::LOG_FILE),
                                      data_file_location(vorivaver::SETTINGS_FILE))
                  << std::flush;
        return 0;
    }
    if (command_line.version) {
        std::cout << vorivaver::version_line() << std::endl;
        return 0;
    }

    // Before the window, the token and the log file: a second copy touches none of them.
    const vorivaver::SingleInstance instance;
    if (instance.another_running()) {
        ombrixapi::log_line("vORivaver is already running: this copy ends.");
        return 0;
    }
    const vorivaver::ProgramLog log(command_line.host.port);
    vorivaver::warn_if_data_directory_shared();

    // Before SDL starts: keep controller input flowing while the window is in the background.
    SDL_setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    return run(command_line.host);
}
