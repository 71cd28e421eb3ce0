#pragma once
/// \file
/// What a simulated host records for a test to read back: each request as it arrived and
/// each motion it started.

#include "ombrixapi/config.hpp"

#include <chrono>
#include <string>

namespace simhost {

/// One request as it arrived: the exact text and which connection sent it.
struct ReceivedRequest {
    int connection = 0;  ///< 1 for the first connection accepted, 2 for the next, ...
    std::string text;    ///< the request's whole text, as received
    std::string method;  ///< the request's "Method", empty when it had none
    std::chrono::steady_clock::time_point received_at;  ///< when it was read
};

/// A motion the host started: on which model or item, and which motion.
struct StartedMotion {
    std::string model_id;     ///< the "ModelId" (or "Quelfa" item's id) it plays on
    std::string motion_path;  ///< the "MotionPath" started

    /// Equal when both fields are equal.
    friend bool operator==(const StartedMotion&, const StartedMotion&) = default;
};

}  // namespace simhost
