#include "command_line.hpp"

#include <boost/asio/ip/address.hpp>

#include <charconv>
#include <limits>

namespace simhost::program {
namespace {

template <typename Number>
Number parse_number(const std::string& text, const std::string& option) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw CommandLineError(option + " needs a whole number, not \"" + text + "\"");
    return number;
}

void set_enable_mode(ProgramOptions& options, const std::string& mode) {
    static constexpr std::string_view after_prefix = "after:";
    if (mode == "immediately") {
        options.host.enable_mode = EnableMode::immediately;
    } else if (mode == "manual") {
        options.host.enable_mode = EnableMode::on_command;
        options.enable_by_console = true;
    } else if (mode.starts_with(after_prefix)) {
        const auto delay = parse_number<std::int64_t>(mode.substr(after_prefix.size()), "--enable after:");
        if (delay < 0) throw CommandLineError("--enable after: needs a delay of 0 or more milliseconds");
        options.host.enable_mode = EnableMode::after_delay;
        options.host.enable_delay = std::chrono::milliseconds(delay);
    } else {
        throw CommandLineError("--enable takes immediately, after:MS or manual, not \"" + mode + "\"");
    }
}

}  // namespace

ProgramOptions parse_command_line(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    options.host.port = DEFAULT_PORT;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        std::string option = arguments[index];
        std::optional<std::string> attached;
        if (const auto equals = option.find('='); option.starts_with("--") && equals != std::string::npos) {
            attached = option.substr(equals + 1);
            option.erase(equals);
        }
        const auto value = [&]() -> std::string {
            if (attached) return *attached;
            if (index + 1 >= arguments.size()) throw CommandLineError(option + " needs a value");
            return arguments[++index];
        };
        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--print") {
            options.host.print_changes = true;
        } else if (option == "--port") {
            const auto port = parse_number<std::uint32_t>(value(), "--port");
            if (port > std::numeric_limits<std::uint16_t>::max()) throw CommandLineError("--port must be at most 65535");
            options.host.port = static_cast<std::uint16_t>(port);
        } else if (option == "--address") {
            options.host.address = value();
            boost::system::error_code error;
            boost::asio::ip::make_address(options.host.address, error);
            if (error) throw CommandLineError("--address needs an IP address, not \"" + options.host.address + "\"");
        } else if (option == "--enable") {
            set_enable_mode(options, value());
        } else if (option == "--fixture") {
            options.fixture_file = value();
        } else {
            throw CommandLineError("unknown option \"" + arguments[index] + "\"");
        }
        if (attached && (option == "--help" || option == "-h" || option == "--print"))
            throw CommandLineError(option + " takes no value");
    }
    return options;
}

std::string usage() {
    return R"(Usage: ombrix-stage-sim [options]

A simulated Ombrix Stage for developing and testing plugins. It serves the host's plugin
API over WebSocket: it registers plugins and issues their tokens, keeps the live
parameters they insert and set, and serves a scene of models and items whose motions,
expressions, colours and placement plugins can drive.

Options:
  --port N         listen on port N (default 22022; 0 picks a free port)
  --address A      listen on the IP address A (default 127.0.0.1)
  --enable MODE    how the simulated user enables registered plugins:
                     immediately  as soon as a plugin registers (default)
                     after:MS     MS milliseconds after the first EstablishConnection
                     manual       when you type "enable" (and "disable") on standard input
  --fixture FILE   serve the scene described in FILE (JSON; see simhost/README.md)
                   instead of the built-in one
  --print          print each live parameter value as it changes ("LStickX = 0.25")
                   and each motion started
  --help           show this text

Logs where it listens and each plugin that registers or establishes. Ends on Ctrl+C
(SIGINT) or SIGTERM. Exit status: 0 when stopped, 1 when it cannot listen, 2 for a bad
option or fixture.
)";
}

}  // namespace simhost::program
