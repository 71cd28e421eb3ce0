#pragma once
// A refused setting and a syntax error as a failed expectation shows them.

#include "settings/declarations.hpp"
#include "settings/settings_parser.hpp"

#include <ostream>

namespace vorivaver {

inline void PrintTo(const RefusedSetting& refused, std::ostream* out) {
    *out << "{" << refused.line << ", \"" << refused.setting << "\", \"" << refused.reason << "\", \"" << refused.kept
         << "\"}";
}

inline void PrintTo(const SettingsSyntaxError& error, std::ostream* out) {
    *out << "{" << error.line << ", " << error.column << ", \"" << error.reason << "\"}";
}

}  // namespace vorivaver
