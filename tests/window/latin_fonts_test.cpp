// A system without a font for the Japanese texts (fontconfig told of one Latin font folder
// alone): the window still opens, says why in the log, and shows its English texts.
#include "window/shown_screen.hpp"
#include "window/status_window.hpp"
#include "log_capture.hpp"
#include "picture.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

class LatinFontsOnly : public ::testing::Test {
protected:
    // fontconfig reads its configuration once per process, at the window's first lookup.
    static void SetUpTestSuite() {
        for (const char* folder : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation"}) {
            if (!std::filesystem::is_directory(folder)) continue;
            const std::filesystem::path& configuration = configuration_.emplace("vorivaver-fonts-").path();
            std::ofstream(configuration / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << folder
                                                         << "</dir><cachedir>" << (configuration / "cache").string()
                                                         << "</cachedir></fontconfig>\n";
            setenv("FONTCONFIG_FILE", (configuration / "fonts.conf").c_str(), 1);
            return;
        }
    }
    static void TearDownTestSuite() {
        unsetenv("FONTCONFIG_FILE");
        configuration_.reset();
    }
    void SetUp() override {
        if (!configuration_) GTEST_SKIP() << "no Latin font folder to point fontconfig at";
    }

    static inline std::optional<testsupport::TempFolder> configuration_;
};

TEST_F(LatinFontsOnly, TheWindowOpensWithEnglishTextsAndSaysWhy) {
    testsupport::LogCapture log;
    vorivaver::StatusWindow window;
    EXPECT_FALSE(window.shows_japanese());
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "No font on this system can show the status window's Japanese texts: it shows them in "
                               "English (a Japanese font such as Meiryo, Yu Gothic or Noto Sans CJK JP brings them back)"});
    const auto connecting = windowtest::picture_of(window);
    EXPECT_TRUE(connecting.any_white(0, connecting.width, 40, 60)) << "\"Connecting...\" is drawn";

    // Asked for Japanese, the screens stay English.
    vorivaver::ShownScreen shown(window, 22022);
    shown.set_language(vorivaver::Language::ja);
    shown.connecting(std::nullopt);
    EXPECT_EQ(windowtest::picture_of(window).pixels, connecting.pixels);
}

}  // namespace
