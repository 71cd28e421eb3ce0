// The program's platform set-up on Windows, as main calls it: afterwards a library loaded
// by bare name (as SDL loads XInput1_3.dll or libEGL.dll) is looked for in the program's
// folder and System32 only, never in the current folder, where anyone may have put one.

#include "platform/desktop_program.hpp"

#include "temp_folder.hpp"
#include "test_programs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <windows.h>

namespace {

// Whether LoadLibraryW finds `name`; the library is let go again.
bool loads(const std::filesystem::path& name) {
    HMODULE library = LoadLibraryW(name.c_str());
    if (!library) return false;
    FreeLibrary(library);
    return true;
}

TEST(DesktopProgram, LibrariesAreNoLongerLookedForInTheCurrentFolder) {
    const auto probe = testsupport::test_program_folder() / "dll-search-probe" / "dll_search_probe.dll";
    const testsupport::TempFolder folder("vorivaver-dll-search-");
    // Each name is loaded once: a library loaded already would be found by its name alone.
    for (const char* name : {"probe_before.dll", "probe_after.dll"})
        std::filesystem::copy_file(probe, folder.path() / name);
    const auto beside_program = testsupport::test_program_folder() / (folder.path().filename().string() + ".dll");
    std::filesystem::copy_file(probe, beside_program);
    const auto started_in = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());

    EXPECT_TRUE(loads("probe_before.dll")) << "without the set-up, Windows looks in the current folder";
    vorivaver::platform::prepare_desktop_program();
    EXPECT_FALSE(loads("probe_after.dll"));
    EXPECT_TRUE(loads(folder.path() / "probe_after.dll")) << "a full path still loads";
    EXPECT_TRUE(loads(beside_program.filename())) << "the program's own folder is still searched";

    std::filesystem::current_path(started_in);
    std::filesystem::remove(beside_program);
}

}  // namespace
