#include "host_commands.hpp"

#include <stdexcept>

namespace simhost::program {

namespace {

constexpr std::string_view SELECT = "select";

// "the models shown: model-aster (current), model-brio", or that none is.
std::string models_shown(const SimulatedHost& host) {
    const auto ids = host.model_ids();
    if (ids.empty()) return "no model is shown";
    const auto current = host.current_model_id();
    std::string text = "the models shown: ";
    for (std::size_t index = 0; index < ids.size(); ++index) {
        if (index > 0) text += ", ";
        text += ids[index];
        if (ids[index] == current) text += " (current)";
    }
    return text;
}

}  // namespace

void carry_out_command(SimulatedHost& host, const std::string& line, const std::function<void(std::string_view)>& say) {
    if (line == "enable") {
        host.set_enabled(true);
    } else if (line == "disable") {
        host.set_enabled(false);
    } else if (line == SELECT) {
        say(models_shown(host) + "; type \"select MODEL_ID\" to select one");
    } else if (line.starts_with(std::string(SELECT) + " ")) {
        const std::size_t start = line.find_first_not_of(' ', SELECT.size());
        const std::string model_id = start == std::string::npos ? std::string() : line.substr(start);
        try {
            host.select_model(model_id);
        } catch (const std::invalid_argument& refusal) {
            say(std::string(refusal.what()) + "; " + models_shown(host));
        }
    } else if (!line.empty()) {
        say("unknown command \"" + line + "\": type \"enable\", \"disable\" or \"select MODEL_ID\"");
    }
}

}  // namespace simhost::program
