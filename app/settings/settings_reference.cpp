#include "settings/settings_reference.hpp"

#include "settings/settings_declared.hpp"
#include "settings/settings_template.hpp"

namespace vorivaver {

std::string settings_reference_table() {
    std::string text = "| setting | default | meaning |\n|---|---|---|\n";
    for (const auto& row : settings_documentation().rows) {
        text += "| `" + row.setting + "` | " + (row.initial ? "`" + *row.initial + "`" : "none") + " | " +
                std::string(row.meaning) + " |\n";
    }
    return text;
}

std::string settings_reference_toml() { return documented_tables(settings_documentation(), false); }

}  // namespace vorivaver
