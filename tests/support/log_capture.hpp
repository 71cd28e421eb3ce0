#pragma once
// Captures the library's log lines for the lifetime of the object.

#include "ombrixapi/log.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
public:
    LogCapture() {
        ombrixapi::set_log_sink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    ~LogCapture() { ombrixapi::set_log_sink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    bool contains(const std::string& line) const { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); }
    bool contains_prefix(const std::string& prefix) const {
        return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace testsupport
