#pragma once
// A refused setting as a failed expectation shows it.

#include "settings/declarations.hpp"

#include <ostream>

namespace vorivaver {

inline void PrintTo(const RefusedSetting& refused, std::ostream* out) {
    *out << "{" << refused.line << ", \"" << refused.setting << "\", \"" << refused.reason << "\", \"" << refused.kept
         << "\"}";
}

}  // namespace vorivaver
