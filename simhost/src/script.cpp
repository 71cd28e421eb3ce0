// The ways a test can script one answer of the host.

#include "simhost/script.hpp"

namespace simhost {
namespace {

Script with_action(Script::Action action) {
    Script script;
    script.action = action;
    return script;
}

}  // namespace

Script Script::delayed(std::chrono::milliseconds delay) {
    Script script = with_action(Action::delay);
    script.delay = delay;
    return script;
}

Script Script::error(std::string error_type, boost::json::object extra_data) {
    Script script = with_action(Action::error);
    script.error_type = std::move(error_type);
    script.data = std::move(extra_data);
    return script;
}

Script Script::raw_reply(boost::json::object message) {
    Script script = with_action(Action::reply);
    script.message = std::move(message);
    return script;
}

Script Script::close() { return with_action(Action::close_cleanly); }

Script Script::drop() { return with_action(Action::drop_connection); }

Script Script::garbage(std::string text) {
    Script script = with_action(Action::send_text);
    script.text = std::move(text);
    return script;
}

Script Script::silence() { return with_action(Action::no_reply); }

}  // namespace simhost
