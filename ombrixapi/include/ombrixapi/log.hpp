#pragma once
/// \file
/// Where the library's log lines go.
///
/// Every line the library writes (debug lines of a client, the reader's failure line,
/// the icon reader's lines) passes through `log_line`. By default a line goes to standard
/// output and is flushed at once, so a parent process reading through a pipe sees it
/// immediately. A plugin can redirect the lines, for example into its own log window.

#include "ombrixapi/config.hpp"

#include <functional>
#include <string_view>

namespace ombrixapi {

/// Receives one finished log line, without its line end.
using LogSink = std::function<void(std::string_view line)>;

/// Writes one line through the current sink.
void log_line(std::string_view line);

/// Replaces the sink; an empty function restores the default (standard output).
/// Call it before any client runs; it is not meant to be swapped while lines are written.
void set_log_sink(LogSink sink);

}  // namespace ombrixapi
