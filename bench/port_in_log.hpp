#pragma once
// The port a program started by a benchmark says it listens on, read from its log.

#include "child_process.hpp"

#include <regex>
#include <string>

namespace bench {

/// The number that `pattern` captures in the first line of `program` it matches; 0: none.
inline int port_in_log(const testsupport::ChildProcess& program, const std::string& pattern) {
    const std::regex wanted(pattern);
    for (const auto& line : program.lines()) {
        std::smatch match;
        if (std::regex_search(line, match, wanted)) return std::stoi(match[1]);
    }
    return 0;
}

}  // namespace bench
