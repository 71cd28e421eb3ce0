#pragma once
// The one rule of the settings file that spans two of its tables: a binding whose action
// is `profile` must name a profile of the file ("next" counts while the file holds one).
// A binding that names none (in the base file's [[binding]] or a profile's own) is refused
// with its line, as a mistake among its keys is, and does not act.

#include "settings/declarations.hpp"
#include "settings/settings.hpp"

namespace vorivaver {

/// Refuses, in `settings` as read from `document`, each binding whose `profile` names no
/// profile of `settings`.
void refuse_unnamed_profiles(const FileValue& document, Settings& settings, setting::Reading& reading);

}  // namespace vorivaver
