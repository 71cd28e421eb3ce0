// The settings file: its template, every kind of good and bad file with the log line it
// gets and what stays in force, and changes taken in while running.
#include "settings/settings_file.hpp"
#include "settings/settings_reader.hpp"
#include "settings/settings_template.hpp"
#include "log_capture.hpp"
#include "private_access.hpp"
#include "temp_folder.hpp"
#include "test_programs.hpp"
#include "wait_until.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;
using vorivaver::Language;
using vorivaver::Settings;
using vorivaver::SettingsFile;
using Lines = std::vector<std::string>;

// "n0", "n1", ... as the entries of a TOML list.
std::string names(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i > 0 ? ", \"n" : "\"n") + std::to_string(i) + "\"";
    return list;
}

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> entries;
    const std::regex entry("\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), entry); it != std::sregex_iterator(); ++it)
        entries.push_back((*it)[1]);
    return entries;
}

class SettingsFileTest : public ::testing::Test {
protected:
    void write(const std::string& text) {
        std::filesystem::create_directories(path_.parent_path());
        std::filesystem::remove_all(path_);
        std::ofstream(path_, std::ios::binary) << text;
    }

    /// The next look, a check interval after the last one, and the second look a change
    /// takes; returns the lines they logged.
    Lines check() {
        const std::size_t before = log_.lines().size();
        now_ += vorivaver::SETTINGS_CHECK_INTERVAL;
        file_.check(now_);
        now_ += vorivaver::SETTINGS_SETTLE_TIME;
        file_.check(now_);
        return logged_since(before);
    }

    Lines logged_since(std::size_t before) const {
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
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), vorivaver::settings_template());
    EXPECT_EQ(testsupport::private_access_problem(path_), "");
    EXPECT_EQ(file_.settings(), Settings{});
    EXPECT_FALSE(file_.refused());
    EXPECT_TRUE(log_.lines().empty()) << "the template says nothing";
    EXPECT_TRUE(check().empty()) << "an unchanged file is not taken in again";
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
          "Settings read from {path}, except controller.preferred (line 3), which is no setting; did you mean controller.prefer?",
          R"(Settings read from {path}, except dead_zone.parameters."Button 3" (line 5), which names no axis ("Axis 0", "Axis 1", ..., or a profile's axis name such as "LStickX"))"},
         Settings{}, true},
        {"a list of the wrong kind, and one name for a list of one",
         "[controller]\nprefer = \"PS4 Controller\"\nignore = [\"a\", 2]\n",
         {R"(Settings read from {path}, except controller.ignore (line 3), which must be a list of names or GUIDs in quotes, not a list (it stays ["030000005e0400008e02000010010000"]))"},
         with(Settings{}, [&](Settings& s) { s.controller = {.prefer = {"PS4 Controller"}, .ignore = earlier.controller.ignore}; }),
         true},
        {"more names than are taken", "[controller]\nignore = [" + names(70) + "]\n",
         {"Settings read from {path}, except controller.ignore (line 2), which holds 70 entries, more than 64: those after the first 64 are left out"},
         with(Settings{}, [&](Settings& s) { s.controller.ignore = split(names(64)); }), true},
        {"keys in the wrong table or misspelt",
         "sticks = 0.1\n[controller]\nlanguage = \"en\"\n[window]\nlangauge = \"en\"\nsticks = true\n",
         {"Settings read from {path}, except sticks (line 1), which is no setting; did you mean dead_zone.sticks?",
          "Settings read from {path}, except controller.language (line 3), which is no setting; did you mean window.language?",
          "Settings read from {path}, except window.langauge (line 5), which is no setting; did you mean window.language?",
          "Settings read from {path}, except window.sticks (line 6), which is no setting; did you mean parameters.sticks?"},
         Settings{}, true},
        {"a redraw limit", "[window]\nredraws_per_second = 15\n",
         {"Settings read from {path}"}, with(Settings{}, [](Settings& s) { s.window.redraws_per_second = 15.0; }), false},
        {"a redraw limit below its range", "[window]\nredraws_per_second = 2\n",
         {"Settings read from {path}, except window.redraws_per_second (line 2), which must be 0, or a number from 5 to 120, not 2 (it stays 0.0)"},
         Settings{}, true},
        {"a choice in capitals", "[window]\nlanguage = \"EN\"\n", {"Settings read from {path}"},
         with(Settings{}, [](Settings& s) { s.window.language = Language::en; }), false},
        {"a language there is not", "[window]\nlanguage = \"fr\"\n",
         {R"(Settings read from {path}, except window.language (line 2), which must be "ja" or "en", not "fr" (it stays "en"))"},
         with(Settings{}, [](Settings& s) { s.window.language = Language::en; }), true},
        {"a table that is not one", "dead_zone = 0.1\n[window]\nlanguage = \"ja\"\n",
         {"Settings read from {path}, except dead_zone (line 1), which must be a table ([dead_zone]), not 0.1 (it stays as before)"},
         with(Settings{}, [&](Settings& s) {
             s.dead_zone = earlier.dead_zone;
             s.window.language = Language::ja;
         }),
         true},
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

TEST_F(SettingsFileTest, AChangeIsTakenOnlyWhenASecondLookFindsTheSame) {
    write("[dead_zone]\nsticks = 0.2\n");
    file_.start(now_);
    const std::size_t before = log_.lines().size();

    // An editor saving in place empties the file first: the look that finds it so is not
    // taken, nor the next, which finds the file whole again but differing from the first.
    write("");
    now_ += vorivaver::SETTINGS_CHECK_INTERVAL;
    EXPECT_FALSE(file_.check(now_));
    write("[dead_zone]\nsticks = 0.3\n");
    EXPECT_FALSE(file_.check(now_ + vorivaver::SETTINGS_SETTLE_TIME - 1ms)) << "too soon";
    now_ += vorivaver::SETTINGS_SETTLE_TIME;
    EXPECT_FALSE(file_.check(now_));
    EXPECT_EQ(file_.settings().dead_zone.sticks, 0.2) << "never the defaults in between";
    now_ += vorivaver::SETTINGS_SETTLE_TIME;
    EXPECT_TRUE(file_.check(now_));
    EXPECT_EQ(file_.settings().dead_zone.sticks, 0.3);
    EXPECT_EQ(logged_since(before), Lines{line("Settings read from {path}")});

    // A change undone before its second look is never taken.
    write("");
    now_ += vorivaver::SETTINGS_CHECK_INTERVAL;
    EXPECT_FALSE(file_.check(now_));
    write("[dead_zone]\nsticks = 0.3\n");
    now_ += vorivaver::SETTINGS_SETTLE_TIME;
    EXPECT_FALSE(file_.check(now_));
    EXPECT_TRUE(check().empty());
    EXPECT_EQ(file_.settings().dead_zone.sticks, 0.3);
    EXPECT_EQ(logged_since(before).size(), 1u);
}

TEST_F(SettingsFileTest, AFloodOfMistakesGetsAFewLinesAndKeptListsAreShortened) {
    write("[controller]\nprefer = [" + names(64) + "]\n");
    check();
    std::string text = "[controller]\nprefer = 5\n";
    for (int i = 0; i < 50'000; ++i) text += "k" + std::to_string(i) + " = 1\n";
    write(text);
    const Lines logged = check();
    ASSERT_EQ(logged.size(), vorivaver::LISTED_REFUSALS + 1);
    EXPECT_EQ(logged.front(), line(R"(Settings read from {path}, except controller.prefer (line 2), which must be a list of names or GUIDs in quotes, not 5 (it stays ["n0", "n1", "n2", ... 61 more]))"));
    EXPECT_EQ(logged[1], line("Settings read from {path}, except controller.k0 (line 3), which is no setting"));
    EXPECT_EQ(logged.back(), line("Settings read from {path}, except " + std::to_string(50'001 - vorivaver::LISTED_REFUSALS) +
                                  " more settings, not listed here"));
    EXPECT_EQ(file_.settings().controller.prefer.size(), 64u);
}

TEST_F(SettingsFileTest, AMistakeSaysWhetherTheFileChoseALanguage) {
    write("[window]\nlanguage = \"ja\"\nsticks = 1\n");
    file_.start(now_);
    EXPECT_EQ(file_.settings().window.language, Language::ja);
    write("[window]\nlanguage = \"fr\"\n");
    check();
    EXPECT_EQ(file_.settings().window.language, Language::ja) << "refused, the chosen language stays chosen";
    write("[dead_zone]\nsticks = 2\n");
    check();
    EXPECT_FALSE(file_.settings().window.language) << "a file that says nothing of it has chosen none";
}

#ifndef _WIN32
TEST_F(SettingsFileTest, AFileOfAnotherUserIsReadWithAWarning) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    write("[dead_zone]\nsticks = 0.2\n");
    ASSERT_EQ(chown(path_.c_str(), 65534, 65534), 0);
    file_.start(now_);
    EXPECT_EQ(log_.lines(), (Lines{line("Warning: the settings file {path} belongs to another user: they could change "
                                        "the settings"),
                                   line("Settings read from {path}")}));
    EXPECT_EQ(file_.settings().dead_zone.sticks, 0.2);
}

TEST_F(SettingsFileTest, AFifoSwappedInWhileTheFileIsReadNeverHoldsTheReadingUp) {
    write("[dead_zone]\nsticks = 0.2\n");
    file_.start(now_);
    // A FIFO and a file take turns in the file's place, each in one step, while it is read.
    const auto fifo = folder_.path() / "fifo";
    const auto regular = folder_.path() / "regular.toml";
    const auto next = folder_.path() / "next";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(regular, std::ios::binary) << "[dead_zone]\nsticks = 0.2\n";
    std::atomic<bool> done{false};
    std::thread swapping([&] {
        for (bool use_fifo = true; !done; use_fifo = !use_fifo) {
            if (link((use_fifo ? fifo : regular).c_str(), next.c_str()) == 0) rename(next.c_str(), path_.c_str());
        }
    });
    std::atomic<int> looks{0};
    std::thread reading([&] {
        for (; looks < 2000; ++looks) file_.check(now_ += vorivaver::SETTINGS_SETTLE_TIME);
    });
    const bool ended = testsupport::wait_until([&] { return looks == 2000; }, 60s);
    done = true;
    swapping.join();
    // A reading that waits on the FIFO ends when a writer comes and goes.
    while (looks < 2000) {
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
        std::this_thread::sleep_for(1ms);
    }
    reading.join();
    EXPECT_TRUE(ended) << "a reading waited on the FIFO";
}
#endif

}  // namespace
