/*
 * Counts lines in windows of at least a second: the first call after one has run out starts the
 * next.
 */
#include "log_line_budget.hpp"

#include "ombrixapi/log.hpp"

namespace vorivaver {

LogLineBudget::LogLineBudget(std::string kind, int per_second) : kind_(std::move(kind)), per_second_(per_second) {}

bool LogLineBudget::admit(Clock::time_point now) {
    // Must come first: it opens a new window when due, so an old count is logged before the new
    // line.
    report_left_out(now);
    if (admitted_ < per_second_) {
        ++admitted_;
        return true;
    }
    ++left_out_;
    return false;
}

void LogLineBudget::report_left_out(Clock::time_point now) {
    if (now - second_start_ < std::chrono::seconds(1)) return;
    if (left_out_ > 0) {
        ombrixapi::log_line(std::to_string(left_out_) + " " + kind_ + " lines left out of the log (more than " +
                            std::to_string(per_second_) + " a second)");
    }
    second_start_ = now;
    admitted_ = 0;
    left_out_ = 0;
}

}  // namespace vorivaver
