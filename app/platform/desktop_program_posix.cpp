#include "platform/desktop_program.hpp"

#include "ombrixapi/log.hpp"

#include <csignal>

namespace vorivaver::platform {

// Whoever reads standard output may go away (a closed terminal, a finished pipe): the write
// then fails and is ignored, where SIGPIPE would end the program.
void prepare_desktop_program() { std::signal(SIGPIPE, SIG_IGN); }

void report_fatal_error(const std::string& text) { ombrixapi::log_line(text); }

}  // namespace vorivaver::platform
