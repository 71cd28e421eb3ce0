#include "platform/desktop_program.hpp"

#include "ombrixapi/log.hpp"

namespace vorivaver::platform {

void prepare_desktop_program() {}

void report_fatal_error(const std::string& text) { ombrixapi::log_line(text); }

}  // namespace vorivaver::platform
