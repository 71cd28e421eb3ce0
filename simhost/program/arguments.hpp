#pragma once
// The program's arguments as UTF-8 text on every platform.

#include <string>
#include <vector>

namespace simhost::program {

/// The arguments after the program name. On Windows they are taken from the wide (UTF-16)
/// command line, since `argv` is in the ANSI code page, which cannot hold every file name
/// (a Japanese user name on a Western Windows); elsewhere they are `argv` as it is.
std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace simhost::program
