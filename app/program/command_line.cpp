#include "program/command_line.hpp"

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/variables_map.hpp>

#include <charconv>

namespace vorivaver {
namespace {

namespace po = boost::program_options;

// Abbreviated options are not guessed: an option means the same in every later version.
constexpr int STYLE = po::command_line_style::default_style & ~po::command_line_style::allow_guessing;

int parse_port(const std::string& text) {
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
        throw CommandLineError("--port needs a whole number from 1 to 65535, not \"" + text + "\"");
    return port;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const argv[]) {
    po::options_description options;
    options.add_options()("port", po::value<std::string>())("help", po::bool_switch())("version", po::bool_switch());
    const po::positional_options_description no_operands;  // so that a stray word is refused
    po::variables_map values;
    try {
        po::store(po::command_line_parser(argc, argv).options(options).positional(no_operands).style(STYLE).run(),
                  values);
    } catch (const po::error& error) {
        throw CommandLineError(error.what());
    }
    CommandLine command_line;
    if (values.count("port")) command_line.host.port = parse_port(values["port"].as<std::string>());
    command_line.help = values["help"].as<bool>();
    command_line.version = values["version"].as<bool>();
    return command_line;
}

std::string usage(const std::string& log_file, const std::string& settings_file) {
    return R"(Usage: vorivaver [--port N] [--help] [--version]

vORivaver turns a game controller into live parameters of Ombrix Stage on this computer,
and starts the motions named after its four right-hand face buttons. Its window shows
what it is waiting for, or the controller's readings. Close the window to end it; press
Tab in it to hold the next attached controller.

Options:
  --port N     the plugin port that Ombrix Stage listens on (default 22022); give it
               when you have changed the port in Ombrix Stage
  --help       show this text
  --version    show the version

Its settings (which controller to hold, dead zones, how each value is shaped, buttons
that drive the model, profiles per model, the window's language) are in this file,
written with every setting commented out when it is missing; a saved change applies
within a second:
  )" + settings_file + R"(

Only one vORivaver runs at a time for each user: a second one says so and ends.
Everything it logs also goes to its log file; send that file when you ask for help:
  )" + log_file + R"(
)";
}

std::string version_line() { return std::string(APP_NAME) + " " + std::string(VERSION); }

}  // namespace vorivaver
