#pragma once
// Game controller mappings beyond SDL's built-in ones (lines in SDL's gamecontrollerdb.txt
// form), which the standard layout, the sticks of an unprofiled controller and the motion
// sensors are read through. SDL never opens a file of mappings itself: the program reads it
// as outside input and supplies its text here, and the text is handed to SDL the first time
// a reader opens its standard layout, so a controller that needs no mapping costs nothing.
//
// SDL's mappings are one database for the whole process, and so is this source.

#include <functional>
#include <optional>
#include <string>

namespace vorivaver {

/// The text of the extra mappings, or nothing when there are none.
using MappingsSource = std::function<std::optional<std::string>()>;

/// Where the extra mappings come from (none until set). The source is called once, by
/// `add_extra_mappings`; setting one anew lets the next call ask it again.
void set_mappings_source(MappingsSource source);

/// Hands the source's mappings to SDL (the lines for this platform; SDL skips the others),
/// the first time it is called after `set_mappings_source`; a later call does nothing. A
/// text SDL refuses is logged with SDL's reason. SDL's joystick subsystem must be started.
void add_extra_mappings();

}  // namespace vorivaver
