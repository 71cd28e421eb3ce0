// Prints the settings reference of docs/settings.md as the declarations make it: the TOML
// block, a blank line and the table of every setting, to paste over the page's own.
#include "settings/settings_reference.hpp"

#include <iostream>

int main() {
    std::cout << "```toml\n" << vorivaver::settings_reference_toml() << "```\n\n" << vorivaver::settings_reference_table();
    return 0;
}
