#pragma once
// The settings file as the program first writes it: every setting present, commented out,
// with what it does and its range, so that the file changes nothing until the user edits it.
// Written from the declarations (settings_declared.hpp).

#include "settings/declarations.hpp"

#include <string>
#include <string_view>

namespace vorivaver {

std::string_view settings_template();

/// The tables of `documentation` as TOML: each header, then each comment line and setting
/// line; every line commented out, or the settings written out (`settings_commented` false).
std::string documented_tables(const setting::Documentation& documentation, bool settings_commented);

}  // namespace vorivaver
