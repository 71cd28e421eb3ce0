// docs/settings.md's settings reference is the declarations' own: its TOML block and its
// table of every setting, as print_settings_reference writes them.
#include "settings/settings_reference.hpp"
#include "read_whole.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const REGENERATE = "docs/settings.md differs from the declarations: put build/bin/print_settings_reference's "
                               "output in its place";

std::string page() { return testsupport::read_whole(SETTINGS_PAGE); }

// The page's text from `first` to the end of the next `last`; empty when it has none.
std::string section(const std::string& text, const std::string& first, const std::string& last) {
    const auto begin = text.find(first);
    if (begin == std::string::npos) return {};
    const auto end = text.find(last, begin + first.size());
    return end == std::string::npos ? std::string() : text.substr(begin, end + last.size() - begin);
}

TEST(SettingsReference, TheTomlBlockIsTheDeclarations) {
    EXPECT_EQ(section(page(), "```toml\n", "\n```\n"), "```toml\n" + vorivaver::settings_reference_toml() + "```\n")
        << REGENERATE;
}

TEST(SettingsReference, TheTableIsTheDeclarations) {
    const std::string table = vorivaver::settings_reference_table();
    EXPECT_EQ(section(page(), "| setting | default | meaning |\n", "|\n\n"), table + "\n") << REGENERATE;
}

}  // namespace
