#pragma once
// A bound on how many lines of one kind the log takes in a second: a host that floods the
// plugin with events would otherwise fill the log, and its rotation would keep nothing else.

#include <chrono>
#include <cstdint>
#include <string>

namespace vorivaver {

class LogLineBudget {
public:
    using Clock = std::chrono::steady_clock;

    /// At most `per_second` lines in each second; `kind` names them in the line that counts
    /// the rest ("event").
    LogLineBudget(std::string kind, int per_second);

    /// Whether a line may be written at `now`; when not, it is counted as left out.
    bool admit(Clock::time_point now);

    /// Once the second in which lines were left out is over, logs "{N} {kind} lines left out
    /// of the log (more than {per_second} a second)". Call it often (every frame), so the
    /// count comes soon after a flood ends.
    void report_left_out(Clock::time_point now);

private:
    std::string kind_;
    int per_second_;
    Clock::time_point second_start_{};
    int admitted_ = 0;
    std::uint64_t left_out_ = 0;
};

}  // namespace vorivaver
