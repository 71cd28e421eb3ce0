#include "command_line.hpp"

#include <boost/asio/ip/address.hpp>
#include <boost/program_options/options_description.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/variables_map.hpp>

#include <charconv>
#include <limits>

namespace simhost::program {
namespace {

// The longest wait of `--enable after:MS`: one day, as for DelayTest.
constexpr std::int64_t LONGEST_ENABLE_DELAY_MS = 86'400'000;

template <typename Number>
Number parse_number(const std::string& text, const std::string& option) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw CommandLineError(option + " needs a whole number, not \"" + text + "\"");
    return number;
}

std::uint16_t parse_port(const std::string& text, const std::string& option) {
    const auto port = parse_number<std::uint32_t>(text, option);
    if (port > std::numeric_limits<std::uint16_t>::max()) throw CommandLineError(option + " must be at most 65535");
    return static_cast<std::uint16_t>(port);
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
        if (delay < 0 || delay > LONGEST_ENABLE_DELAY_MS)
            throw CommandLineError("--enable after: needs a delay from 0 to 86400000 milliseconds (one day)");
        options.host.enable_mode = EnableMode::after_delay;
        options.host.enable_delay = std::chrono::milliseconds(delay);
    } else {
        throw CommandLineError("--enable takes immediately, after:MS or manual, not \"" + mode + "\"");
    }
}

}  // namespace

ProgramOptions parse_command_line(const std::vector<std::string>& arguments) {
    namespace po = boost::program_options;
    po::options_description described;
    described.add_options()
        ("help,h", po::bool_switch())
        ("print", po::bool_switch())
        ("port", po::value<std::string>())
        ("address", po::value<std::string>())
        ("enable", po::value<std::string>())
        ("fixture", po::value<std::string>())
        ("view", po::value<std::string>());
    // Abbreviated options are not guessed: an option means the same in every later version.
    constexpr int style = po::command_line_style::default_style & ~po::command_line_style::allow_guessing;
    const po::positional_options_description no_operands;  // so that a stray word is refused
    po::variables_map values;
    try {
        po::store(po::command_line_parser(arguments).options(described).positional(no_operands).style(style).run(),
                  values);
    } catch (const po::error& error) {
        throw CommandLineError(error.what());
    }

    ProgramOptions options;
    options.help = values["help"].as<bool>();
    options.host.print_changes = values["print"].as<bool>();
    options.host.kept_requests = 0;  // nobody reads them back
    options.host.port = DEFAULT_PORT;
    if (values.count("port")) options.host.port = parse_port(values["port"].as<std::string>(), "--port");
    if (values.count("view")) options.host.view_port = parse_port(values["view"].as<std::string>(), "--view");
    if (values.count("address")) {
        options.host.address = values["address"].as<std::string>();
        boost::system::error_code error;
        boost::asio::ip::make_address(options.host.address, error);
        if (error) throw CommandLineError("--address needs an IP address, not \"" + options.host.address + "\"");
    }
    if (values.count("enable")) set_enable_mode(options, values["enable"].as<std::string>());
    if (values.count("fixture")) options.fixture_file = values["fixture"].as<std::string>();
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
  --address A      listen on the IP address A (default 127.0.0.1). Any address but a
                   loopback one exposes the host to the network: whoever reaches it
                   can drive it and have it read image files of this computer
  --enable MODE    how the simulated user enables registered plugins:
                     immediately  as soon as a plugin registers (default)
                     after:MS     MS milliseconds (at most one day) after the first
                                  EstablishConnection
                     manual       when you type "enable" (and "disable") on standard input
  --fixture FILE   serve the scene described in FILE (JSON; see simhost/README.md)
                   instead of the built-in one
  --print          print each live parameter value as it changes ("LStickX = 0.25")
                   and each motion started
  --view PORT      also serve a live view at http://127.0.0.1:PORT/ (always on this
                   machine only; 0 picks a free port): open it in a web browser to see
                   the plugins, every live parameter as a moving bar, the motions and
                   requests as they come and the scene (each model's place, colours and
                   active expressions, the items shown), to enable or disable the
                   plugins with a button and to select the current model
  --help           show this text

Commands typed on standard input, whatever --enable says:
  enable, disable  enable or disable the registered plugins
  select MODEL_ID  select the model MODEL_ID, as a user does in the host: GetCurrentModelId
                   answers it from then on ("select" alone lists the models shown)

It refuses WebSocket connections that carry an Origin header (HTTP 403): web browsers
send one, so a web page cannot talk to it; plugins send none.

Logs where it listens (and where the live view is) and each plugin that registers or
establishes. Ends on Ctrl+C (SIGINT) or SIGTERM. Exit status: 0 when stopped, 1 when it
cannot listen, 2 for a bad
option or fixture.
)";
}

}  // namespace simhost::program
