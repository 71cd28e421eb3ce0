// The declarations' machinery on a file of its own that has every kind of table the
// settings will have: a base table, tables the user names whose entries are tables, an
// array of tables whose keys depend on one of them, and named profiles that hold copies of
// base tables read with the same declarations below their prefix. Each table is only
// declarations: reading, refusals and the documentation all come from them.
#include "settings/declarations.hpp"
#include "settings/setting_kinds.hpp"
#include "settings/settings_parser.hpp"
#include "settings/settings_template.hpp"
#include "settings_printers.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace vorivaver::setting;
using vorivaver::FileValue;
using vorivaver::RefusedSetting;

struct Zones {
    double sticks = 0.0;
    friend bool operator==(const Zones&, const Zones&) = default;
};
struct Look {
    bool invert = false;
    double curve = 1.0;
    friend bool operator==(const Look&, const Look&) = default;
};
enum class Act { tap, hold };
struct Press {
    Act act = Act::tap;
    std::vector<std::string> names;  // for `hold` alone
    double cooldown = 0.0;
    friend bool operator==(const Press&, const Press&) = default;
};
using Looks = std::map<std::string, Look, std::less<>>;
struct Profile {
    std::vector<std::string> models;
    std::optional<Zones> zones;
    Looks look;
    friend bool operator==(const Profile&, const Profile&) = default;
};
struct File {
    Zones zones;
    Looks look;
    std::vector<Press> press;
    std::map<std::string, Profile, std::less<>> profile;
    friend bool operator==(const File&, const File&) = default;
};

const auto ZONES = std::make_shared<const Table<Zones>>(std::vector<Key<Zones>>{
    {"sticks", &Zones::sticks, Number{0.0, 0.9}, Docs{{"A stick's zone."}, "the zone"}},
});
const auto LOOKS = std::make_shared<const FreeKeys<Look>>(
    std::make_shared<const Table<Look>>(std::vector<Key<Look>>{
        {"invert", &Look::invert, Flag{}, Docs{{"Mirrored."}, "mirrors it"}},
        {"curve", &Look::curve, Number{0.2, 5.0}, Docs{{"0.2 to 5: the exponent."}, "the exponent"}},
    }),
    FreeKeys<Look>::Options{.example = "\"LStickX\""});
const auto PRESSES = std::make_shared<const TableList<Press>>(std::make_shared<const Table<Press>>(std::vector<Key<Press>>{
    Key<Press>("act", &Press::act, Choice<Act>{{{"tap", Act::tap}, {"hold", Act::hold}}}, Docs{{"When."}, "when"})
        .required(),
    Key<Press>("names", &Press::names, TextList{"names", 4}, Docs{{"Held names."}, "the names"})
        .only_when([](const Press& press) { return press.act == Act::hold; }, "is a key of act = \"hold\" alone"),
    {"cooldown", &Press::cooldown, Number{0.0, 10.0}, Docs{{}, "the pause"}},
}));
const auto PROFILES = std::make_shared<const FreeKeys<Profile>>(
    std::make_shared<const Table<Profile>>(std::vector<Key<Profile>>{
        Key<Profile>("models", &Profile::models, TextList{"model names", 8}, Docs{{"The models."}, "its models"})
            .required(),
        {"zones", &Profile::zones, std::make_shared<const Said<Zones>>(ZONES)},
        {"look", &Profile::look, LOOKS},
    }),
    FreeKeys<Profile>::Options{.placeholder = "NAME", .example = "Aster"});
const Table<File> FILE_DECLARED(std::vector<Key<File>>{
    {"zones", &File::zones, ZONES},
    {"look", &File::look, LOOKS},
    {"press", &File::press, PRESSES},
    {"profile", &File::profile, PROFILES},
});

struct Read {
    File file;
    std::vector<RefusedSetting> refused;
};

Read read(const std::string& text, const File& earlier = {}) {
    auto parsed = vorivaver::parse_settings_text(text);
    const auto* document = std::get_if<FileValue>(&parsed);
    EXPECT_TRUE(document) << std::get<vorivaver::SettingsSyntaxError>(parsed).reason;
    if (!document) return {};
    DeclaredNames names;
    FILE_DECLARED.name_within("", names);
    Reading reading(names);
    Read result;
    EXPECT_TRUE(FILE_DECLARED.read(*document, &earlier, result.file, "", reading));
    std::size_t unlisted = 0;
    result.refused = reading.finish(100, unlisted);
    return result;
}

TEST(Declarations, EntriesOfATableTheUserNamesAreReadKeyByKey) {
    File earlier;
    earlier.look["LStickX"] = {.invert = false, .curve = 2.0};
    const Read got = read(R"([look."LStickX"]
invert = true
curve = 9
[look."RStickX"]
curv = 2
[look."Axis 2"]
curve = 0.5
[look]
"Axis 3" = 1
)",
                          earlier);
    EXPECT_EQ(got.file.look, (Looks{{"Axis 2", {.curve = 0.5}}, {"LStickX", {.invert = true, .curve = 2.0}}, {"RStickX", {}}}));
    EXPECT_EQ(got.refused,
              (std::vector<RefusedSetting>{
                  {3, "look.\"LStickX\".curve", "must be a number from 0.2 to 5, not 9", "2.0"},
                  {5, "look.\"RStickX\".curv", "is no setting; did you mean look.\"RStickX\".curve?", ""},
                  {9, "look.\"Axis 3\"", "must be a table ([look.\"Axis 3\"]), not 1", ""},
              }));
}

TEST(Declarations, AnArrayOfTablesTakesTheKeysThatApplyAndLeavesOutAnEntryWithoutItsRequiredKey) {
    const Read got = read(R"([[press]]
names = ["a"]
act = "HOLD"
[[press]]
names = ["b"]
[[press]]
act = "tap"
names = ["c"]
cooldown = 2
)");
    EXPECT_EQ(got.file.press, (std::vector<Press>{{.act = Act::hold, .names = {"a"}}, {.act = Act::tap, .cooldown = 2.0}}));
    EXPECT_EQ(got.refused, (std::vector<RefusedSetting>{
                               {4, "press[2]", "lacks act", ""},
                               {8, "press[3].names", "is a key of act = \"hold\" alone", ""},
                           }));
}

TEST(Declarations, AProfileReadsTheBaseTablesDeclarationsBelowItsPrefix) {
    File earlier;
    earlier.profile["Aster"] = {.models = {"Aster"}, .zones = Zones{0.3}};
    const Read got = read(R"([zones]
sticks = 0.2
[profile.Aster]
models = "Aster"
[profile.Aster.zones]
sticks = 2
stiks = 0.1
[profile.Aster.look."LStickX"]
invert = true
[profile.Bare]
zones = {sticks = 0.1}
[profile.Plain]
models = ["Plain"]
)",
                          earlier);
    EXPECT_EQ(got.file.zones, Zones{0.2});
    EXPECT_EQ(got.file.profile,
              (std::map<std::string, Profile, std::less<>>{
                  {"Aster", {.models = {"Aster"}, .zones = Zones{0.3}, .look = {{"LStickX", {.invert = true}}}}},
                  {"Plain", {.models = {"Plain"}}},
              }))
        << "a profile that does not give a table has none of its own";
    EXPECT_EQ(got.refused,
              (std::vector<RefusedSetting>{
                  {6, "profile.\"Aster\".zones.sticks", "must be a number from 0 to 0.9, not 2", "0.3"},
                  {7, "profile.\"Aster\".zones.stiks", "is no setting; did you mean profile.\"Aster\".zones.sticks?", ""},
                  {10, "profile.\"Bare\"", "lacks models", ""},
              }));
}

TEST(Declarations, DocumentEveryKindOfTableInTheTemplateAndTheReference) {
    Documentation documentation;
    FILE_DECLARED.document({}, "", File{}, {}, documentation);
    EXPECT_EQ(vorivaver::documented_tables(documentation, true), R"([zones]
# A stick's zone.
# sticks = 0.0

# [look."LStickX"]
# Mirrored.
# invert = false
# 0.2 to 5: the exponent.
# curve = 1.0

# [[press]]
# When.
# act = "tap"
# Held names.
# names = []
# cooldown = 0.0

# [profile.Aster]
# The models.
# models = []

# [profile.Aster.zones]
# A stick's zone.
# sticks = 0.0

# [profile.Aster.look."LStickX"]
# Mirrored.
# invert = false
# 0.2 to 5: the exponent.
# curve = 1.0
)");
    std::vector<std::string> rows;
    for (const auto& row : documentation.rows) rows.push_back(row.setting + " = " + row.initial.value_or("none"));
    EXPECT_EQ(rows, (std::vector<std::string>{"zones.sticks = 0.0", "look.\"ID\".invert = false", "look.\"ID\".curve = 1.0",
                                              "press.act = \"tap\"", "press.names = []", "press.cooldown = 0.0",
                                              "profile.NAME.models = []", "profile.NAME.zones.sticks = 0.0",
                                              "profile.NAME.look.\"ID\".invert = false",
                                              "profile.NAME.look.\"ID\".curve = 1.0"}));
}

}  // namespace
