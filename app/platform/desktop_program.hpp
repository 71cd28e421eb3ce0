#pragma once
// How the program fits its platform as a desktop program: starting, being asked to end,
// and telling the user it cannot run. One implementation per platform family:
// desktop_program_{posix,windows}.cpp.

#include <string>

namespace vorivaver::platform {

/// Called first thing in the program. On Linux and macOS it ignores SIGPIPE, so that a
/// reader of standard output that goes away ends nothing; SDL turns SIGINT and SIGTERM
/// into the quit event that closing the window gives. On Windows the
/// program is a GUI program, so neither Explorer nor the host opens a console window for
/// it; started from a console, it writes its log lines there (unless its output is
/// redirected already), and that console's Ctrl-C, Ctrl-Break or closing, and the user
/// logging off, end it as closing its window does: with exit status 0. There, too, a
/// library loaded later by bare name is looked for only in the program's folder and in
/// System32, never in the current folder or PATH; and a named mutex tells the setup
/// program and the uninstaller that the program runs.
void prepare_desktop_program();

/// Tells the user why the program cannot run: a log line, and on Windows also a message
/// box when nothing receives the program's output (started from Explorer, say).
void report_fatal_error(const std::string& text);

}  // namespace vorivaver::platform
