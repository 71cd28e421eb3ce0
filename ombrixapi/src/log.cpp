#include "ombrixapi/log.hpp"

#include <cstdio>

namespace ombrixapi {
namespace {

LogSink& current_sink() {
    static LogSink sink;
    return sink;
}

}  // namespace

void log_line(std::string_view line) {
    if (const auto& sink = current_sink()) {
        sink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void set_log_sink(LogSink sink) { current_sink() = std::move(sink); }

}  // namespace ombrixapi
