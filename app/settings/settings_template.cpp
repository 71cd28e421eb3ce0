#include "settings/settings_template.hpp"

namespace vorivaver {

const std::string_view SETTINGS_TEMPLATE = R"(# vORivaver's settings. Every setting below is commented out, so the defaults apply;
# remove the "# " before a setting to change it. A saved change applies within a second.
# A mistake is logged in vorivaver.log beside this file, and the window's title says so
# until the file is good again. vorivaver.log also lists every attached controller with
# its name and GUID.

[controller]
# Controllers to hold first, by name or GUID, in this order, when attached.
# prefer = []
# Controllers never held, by name or GUID (a game launcher's virtual pad, say).
# ignore = []

[dead_zone]
# 0 to 0.9. Each stick's X and Y axes (as the controller's profile pairs them) together:
# a reading closer to the centre than this is the centre.
# sticks = 0.0
# 0 to 0.9. Every other axis, around its centre.
# axes = 0.0

[dead_zone.parameters]
# Per parameter id, overriding the two above, e.g. "Axis 4" = 0.1

[window]
# The language of the window's texts: "ja" (Japanese) or "en" (English).
# language = "ja"
)";

}  // namespace vorivaver
