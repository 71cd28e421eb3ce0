#pragma once
// Every setting of the settings file, declared once (declarations.hpp): its table, key,
// kind of value, default, range and the texts of the template and the settings reference.
// A new setting is one declaration in settings_declared.cpp plus the code that uses it.

#include "settings/declarations.hpp"
#include "settings/settings.hpp"

namespace vorivaver {

/// The whole file, read into Settings.
const setting::Table<Settings>& settings_declared();

/// Every declared key with the path of its table, for "did you mean ...?".
const setting::DeclaredNames& declared_names();

/// The declarations as the template and the settings reference show them.
const setting::Documentation& settings_documentation();

}  // namespace vorivaver
