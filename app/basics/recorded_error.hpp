#pragma once
// The failure state the frame loop records for the connecting screen.

#include <optional>
#include <string>

namespace vorivaver {

/// No failure (nullopt), or a failure with its message text; the text may be empty
/// (a time-out has none), and the screen still shows that a failure happened.
using RecordedError = std::optional<std::string>;

}  // namespace vorivaver
