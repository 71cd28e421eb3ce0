#pragma once
// The settings file as the program first writes it: every setting present, commented out,
// with what it does and its range, so that the file changes nothing until the user edits it.

#include <string_view>

namespace vorivaver {

extern const std::string_view SETTINGS_TEMPLATE;

}  // namespace vorivaver
