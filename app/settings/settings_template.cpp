#include "settings/settings_template.hpp"

#include "settings/settings_declared.hpp"

namespace vorivaver {
namespace {

constexpr std::string_view INTRODUCTION =
    R"(# vORivaver's settings. Every setting below is commented out, so the defaults apply;
# remove the "# " before a setting to change it. A saved change applies within a second.
# A mistake is logged in vorivaver.log beside this file, and the window's title says so
# until the file is good again. vorivaver.log also lists every attached controller with
# its name and GUID.
)";

}  // namespace

std::string documented_tables(const setting::Documentation& documentation, bool settings_commented) {
    std::string text;
    for (const auto& table : documentation.tables) {
        if (!text.empty()) text += '\n';
        if (!table.header.empty()) {
            if (table.example && settings_commented) text += "# ";
            text += (table.list ? "[[" : "[") + table.header + (table.list ? "]]\n" : "]\n");
        }
        for (const auto& line : table.lines) {
            if (!line.setting || settings_commented) text += "# ";
            text += line.text + '\n';
        }
    }
    return text;
}

std::string_view settings_template() {
    static const std::string text =
        std::string(INTRODUCTION) + '\n' + documented_tables(settings_documentation(), true);
    return text;
}

}  // namespace vorivaver
