#pragma once
// The settings reference of docs/settings.md as the declarations make it: a test holds the
// page to it, and tests/settings/print_settings_reference writes it out for the page.

#include <string>

namespace vorivaver {

/// The table of every setting (Markdown): setting, default and meaning.
std::string settings_reference_table();

/// Every table and setting as TOML, with the template's comments and every setting written
/// out at its default.
std::string settings_reference_toml();

}  // namespace vorivaver
