// The settings file: its template, every kind of good and bad file with the log line it
// gets and what stays in force, and changes taken in while running.
#include "settings/settings_file.hpp"
#include "settings/settings_reader.hpp"
#include "settings/settings_template.hpp"
#include "log_capture.hpp"
#include "private_access.hpp"
#include "temp_folder.hpp"
#include "test_programs.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using namespace std::chrono_literals;
using vorivaver::Language;
using vorivaver::Settings;
using vorivaver::SettingsFile;
using Lines = std::vector<std::string>;

class SettingsFileTest : public ::testing::Test {
protected:
    void write(const std::string& text) {
        std::filesystem::create_directories(path_.parent_path());
        std::filesystem::remove_all(path_);
        std::ofstream(path_, std::ios::binary) << text;
    }

    /// The next check, a check interval after the last one; returns the lines it logged.
    Lines check() {
        const std::size_t before = log_.lines().size();
        now_ += vorivaver::SETTINGS_CHECK_INTERVAL;
        file_.check(now_);
        return Lines(log_.lines().begin() + static_cast<std::ptrdiff_t>(before), log_.lines().end());
    }

    /// A line with "{path}" standing for the file's path.
    std::string line(const std::string& text) const {
        return std::regex_replace(text, std::regex("\\{path\\}"), testsupport::utf8(path_));
    }

    const testsupport::TempFolder folder_{"vorivaver-settings-"};
    const std::filesystem::path path_ = folder_.path() / "vORivaver" / "settings.toml";
    testsupport::LogCapture log_;
    SettingsFile file_{path_};
    SettingsFile::Clock::time_point now_ = SettingsFile::Clock::now();
};

TEST_F(SettingsFileTest, WritesTheTemplateWhenMissingAndTheTemplateChangesNothing) {
    file_.start(now_);
    std::ifstream written(path_, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), vorivaver::SETTINGS_TEMPLATE);
    EXPECT_EQ(testsupport::private_access_problem(path_), "");
    EXPECT_EQ(file_.settings(), Settings{});
    EXPECT_FALSE(file_.refused());
    EXPECT_TRUE(log_.lines().empty()) << "the template says nothing";
    EXPECT_TRUE(check().empty()) << "an unchanged file is not taken in again";
}

TEST(SettingsTemplate, WithEverySettingUncommentedReadsAsTheDefaults) {
    std::istringstream lines{std::string(vorivaver::SETTINGS_TEMPLATE)};
    std::string uncommented;
    int settings = 0;
    for (std::string text; std::getline(lines, text);) {
        if (std::regex_match(text, std::regex("# [a-z_]+ = .*"))) {
            text.erase(0, 2);
            ++settings;
        }
        uncommented += text + "\n";
    }
    EXPECT_EQ(settings, 9) << "prefer, ignore, sticks, axes, language, standard, sticks, battery, motion";
    const auto reading = vorivaver::read_settings(uncommented, Settings{});
    EXPECT_FALSE(reading.syntax_error) << reading.syntax_error->reason;
    EXPECT_TRUE(reading.refused.empty()) << reading.refused.front().setting;
    EXPECT_EQ(reading.settings, Settings{});
}

TEST_F(SettingsFileTest, AGoodFileIsReadAtStartWithOneLine) {
    write("[window]\nlanguage = \"en\"\n");
    file_.start(now_);
    EXPECT_EQ(log_.lines(), Lines{line("Settings read from {path}")});
    EXPECT_EQ(file_.settings().window.language, Language::en);
}

// Each file replaces a good one that set every table: what it logs and what applies then.
TEST_F(SettingsFileTest, EachKindOfFileGetsItsLineAndKeepsWhatItMust) {
    const std::string earlier_text = R"([controller]
prefer = ["Xbox 360 Controller"]
ignore = ["030000005e0400008e02000010010000"]
[dead_zone]
sticks = 0.2
axes = 0.05
[dead_zone.parameters]
"Axis 4" = 0.3
[window]
language = "en"
)";
    Settings earlier;
    earlier.controller = {.prefer = {"Xbox 360 Controller"}, .ignore = {"030000005e0400008e02000010010000"}};
    earlier.dead_zone = {.sticks = 0.2, .axes = 0.05, .parameters = {{"Axis 4", 0.3}}};
    earlier.window.language = Language::en;

    struct Case {
        const char* what;
        std::string text;
        Lines lines;  // "{path}" for the file's path
        Settings settings;
        bool refused;
    };
    const auto with = [](Settings settings, auto change) {
        change(settings);
        return settings;
    };
    const std::vector<Case> cases{
        {"an empty file", "", {"Settings read from {path}"}, Settings{}, false},
        {"an integer zone", "[dead_zone]\naxes = 0\nsticks = 0.9\n", {"Settings read from {path}"},
         with(Settings{}, [](Settings& s) { s.dead_zone.sticks = 0.9; }), false},
        {"not TOML", "[dead_zone]\nsticks = = 0.1\n", {}, earlier, true},
        {"written half-way", "[dead_zone]\nsticks = 0.", {}, earlier, true},
        {"a string for a number", "[dead_zone]\nsticks = \"0.1\"\naxes = 0.3\n",
         {R"(Settings read from {path}, except dead_zone.sticks (line 2), which must be a number from 0 to 0.9, not "0.1" (it stays 0.2))"},
         with(Settings{}, [](Settings& s) { s.dead_zone = {.sticks = 0.2, .axes = 0.3}; }), true},
        {"out of range, both ends and not a number",
         "[dead_zone]\nsticks = 0.95\naxes = -0.1\n[dead_zone.parameters]\n\"Axis 4\" = nan\n\"LStickX\" = 0.5\n",
         {"Settings read from {path}, except dead_zone.sticks (line 2), which must be a number from 0 to 0.9, not 0.95 (it stays 0.2)",
          "Settings read from {path}, except dead_zone.axes (line 3), which must be a number from 0 to 0.9, not -0.1 (it stays 0.05)",
          R"(Settings read from {path}, except dead_zone.parameters."Axis 4" (line 5), which must be a number from 0 to 0.9, not NaN (it stays 0.3))"},
         with(Settings{}, [](Settings& s) { s.dead_zone = {.sticks = 0.2, .axes = 0.05, .parameters = {{"Axis 4", 0.3}, {"LStickX", 0.5}}}; }),
         true},
        {"unknown settings and tables",
         "colour = 1\n[controller]\npreferred = []\n[dead_zone.parameters]\n\"Button 3\" = 0.1\n",
         {"Settings read from {path}, except colour (line 1), which is no setting",
          "Settings read from {path}, except controller.preferred (line 3), which is no setting",
          R"(Settings read from {path}, except dead_zone.parameters."Button 3" (line 5), which names no axis ("Axis 0", "Axis 1", ..., or a profile's axis name such as "LStickX"))"},
         Settings{}, true},
        {"lists of the wrong kind", "[controller]\nprefer = \"Xbox 360 Controller\"\nignore = [\"a\", 2]\n",
         {R"(Settings read from {path}, except controller.prefer (line 2), which must be a list of names or GUIDs in quotes, not "Xbox 360 Controller" (it stays ["Xbox 360 Controller"]))",
          R"(Settings read from {path}, except controller.ignore (line 3), which must be a list of names or GUIDs in quotes, not a list (it stays ["030000005e0400008e02000010010000"]))"},
         with(Settings{}, [&](Settings& s) { s.controller = earlier.controller; }), true},
        {"a language there is not", "[window]\nlanguage = \"fr\"\n",
         {R"(Settings read from {path}, except window.language (line 2), which must be "ja" or "en", not "fr" (it stays "en"))"},
         with(Settings{}, [](Settings& s) { s.window.language = Language::en; }), true},
        {"a table that is not one", "dead_zone = 0.1\n[window]\nlanguage = \"ja\"\n",
         {"Settings read from {path}, except dead_zone (line 1), which must be a table ([dead_zone]), not 0.1 (it stays as before)"},
         with(Settings{}, [&](Settings& s) { s.dead_zone = earlier.dead_zone; }), true},
        {"parameter sets, two of them not true or false",
         "[parameters]\nstandard = true\nmotion = 1\nbattery = \"yes\"\nsticks = false\n",
         {"Settings read from {path}, except parameters.motion (line 3), which must be true or false, not 1 (it stays false)",
          R"(Settings read from {path}, except parameters.battery (line 4), which must be true or false, not "yes" (it stays false))"},
         with(Settings{}, [](Settings& s) { s.parameters.standard = true; }), true},
        {"control characters in a key", "\"\\u001b[2J\" = 1\n",
         {R"(Settings read from {path}, except \u001b[2J (line 1), which is no setting)"}, Settings{}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(earlier_text);
        check();
        ASSERT_EQ(file_.settings(), earlier);
        write(c.text);
        const Lines logged = check();
        if (c.lines.empty()) {  // not TOML: the reason is the parser's
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_TRUE(logged[0].starts_with(line("Settings file {path} refused: line 2, column ")) &&
                        logged[0].ends_with("; the settings in force stay"))
                << logged[0];
        } else {
            Lines expected;
            for (const auto& text : c.lines) expected.push_back(line(text));
            EXPECT_EQ(logged, expected);
        }
        EXPECT_EQ(file_.settings(), c.settings);
        EXPECT_EQ(file_.refused(), c.refused);
    }
}

TEST_F(SettingsFileTest, WhatIsNoFileOfItsOwnIsRefusedAndTheDefaultsApply) {
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path&);
        std::string why;
    };
    std::vector<Case> cases{
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "it is a folder"},
        {"larger than 1 MiB",
         [](const std::filesystem::path& p) {
             std::ofstream(p, std::ios::binary) << "# " << std::string(vorivaver::SETTINGS_FILE_LIMIT, 'x') << "\n";
         },
         "it is larger than 1 MiB"},
#ifndef _WIN32
        {"a link to a file elsewhere",
         [](const std::filesystem::path& p) {
             std::ofstream(p.parent_path() / "elsewhere.toml") << "[window]\nlanguage = \"en\"\n";
             std::filesystem::create_symlink(p.parent_path() / "elsewhere.toml", p);
         },
         "it is a link to another place; only a file of its own is read"},
        {"a FIFO", [](const std::filesystem::path& p) { mkfifo(p.c_str(), 0600); }, "it is not a regular file"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("[dead_zone]\nsticks = 0.2\n");
        check();
        ASSERT_EQ(file_.settings().dead_zone.sticks, 0.2);
        std::filesystem::remove_all(path_);
        c.make(path_);
        EXPECT_EQ(check(), Lines{line("Settings file {path} refused: " + c.why + "; the defaults apply")});
        EXPECT_EQ(file_.settings(), Settings{});
        EXPECT_TRUE(file_.refused());
        EXPECT_TRUE(check().empty()) << "refused once, not at every look";
    }
}

TEST_F(SettingsFileTest, LooksAboutOnceASecondAndTakesInEveryChange) {
    file_.start(now_);
    write("[dead_zone]\nsticks = 0.1\n");
    EXPECT_FALSE(file_.check(now_ + vorivaver::SETTINGS_CHECK_INTERVAL - 1ms)) << "too soon";
    EXPECT_EQ(check(), Lines{line("Settings read from {path}")});
    EXPECT_EQ(file_.settings().dead_zone.sticks, 0.1);

    // An editor saving in steps: half a file is refused until the whole one is there.
    write("[dead_zone]\nsticks = 0.3\n[window");
    ASSERT_EQ(check().size(), 1u);
    EXPECT_TRUE(file_.refused());
    EXPECT_EQ(file_.settings().dead_zone.sticks, 0.1) << "the settings in force stay";
    write("[dead_zone]\nsticks = 0.3\n[window]\n");
    EXPECT_EQ(check(), Lines{line("Settings read from {path}")});
    EXPECT_FALSE(file_.refused());
    EXPECT_EQ(file_.settings().dead_zone.sticks, 0.3);

    std::filesystem::remove(path_);
    EXPECT_EQ(check(), Lines{line("Settings file {path} is gone: the defaults apply")});
    EXPECT_EQ(file_.settings(), Settings{});
    EXPECT_FALSE(std::filesystem::exists(path_)) << "no template while running";
}

TEST_F(SettingsFileTest, ABadFileAtStartIsRefusedWithItsLine) {
    write("[window]\nlanguage = 5\n");
    file_.start(now_);
    EXPECT_EQ(log_.lines(),
              Lines{line("Settings read from {path}, except window.language (line 2), which must be \"ja\" or \"en\", not 5 (it stays \"ja\")")});
    EXPECT_TRUE(file_.refused());
}

}  // namespace
