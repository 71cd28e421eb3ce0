#pragma once
// The command line of ombrix-stage-sim.

#include "simhost/simulated_host.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace simhost::program {

/// The default plugin port of the host.
inline constexpr std::uint16_t DEFAULT_PORT = 22022;

struct ProgramOptions {
    HostOptions host;
    /// `--enable manual`: enabling is typed on standard input, and the program says so at
    /// its start (the console takes its commands in every mode).
    bool enable_by_console = false;
    std::optional<std::string> fixture_file;
    bool help = false;
};

/// A command line that cannot be followed; the message says why.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads the arguments after the program name ("--port 1234" or "--port=1234"). Options
/// are spelled out in full, and none may be given twice.
ProgramOptions parse_command_line(const std::vector<std::string>& arguments);

/// The `--help` text.
std::string usage();

}  // namespace simhost::program
