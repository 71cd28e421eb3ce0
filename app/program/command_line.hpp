#pragma once
// The command line of vorivaver: `vorivaver [--port N] [--help] [--version]`.

#include "host/host_address.hpp"

#include <stdexcept>
#include <string>

namespace vorivaver {

struct CommandLine {
    /// The host's address; `--port` sets its port (1 to 65535, default HOST_PORT).
    HostAddress host;
    bool help = false;
    bool version = false;
};

/// A command line that cannot be followed; the message says why.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads the program's arguments (`argv[0]` is the program). Options are spelled out in
/// full; `--port N` and `--port=N` both work; no option may be given twice.
CommandLine parse_command_line(int argc, const char* const argv[]);

/// The `--help` text; `log_file` and `settings_file` are where those files lie.
std::string usage(const std::string& log_file, const std::string& settings_file);

/// The `--version` line, "vORivaver 1.0.1".
std::string version_line();

}  // namespace vorivaver
