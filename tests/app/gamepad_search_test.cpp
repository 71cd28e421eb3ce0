// Which attached joystick is held, as a table: the Tab choice, then the prefer entries in
// their order, then the one held last, then the first; ignored ones never. The settings'
// entries are looked up as sets built once per settings change.
#include "gamepad_search.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using vorivaver::AttachedJoystick;
using vorivaver::ChosenController;
using vorivaver::ControllerChoice;
using vorivaver::ControllerRules;
using vorivaver::ControllerSettings;

// The GUIDs are written in lower case so that upper() yields a different spelling. PS4_GUID has to
// keep at least one letter, or the rows on letter case would pass without testing anything.
const std::string TWIN_GUID = "ff0086a14c61756e6368657220007600";
const std::string XBOX_GUID = "030000005e0400008e02000010010000";
const std::string PS4_GUID = "030000004c050000c405000000010000";

// Two of one model, as SDL lists them after a twin launcher's virtual pad.
const std::vector<AttachedJoystick> ATTACHED = {
    {.index = 0, .instance_id = 10, .name = "Launcher Virtual Gamepad", .guid = TWIN_GUID},
    {.index = 1, .instance_id = 11, .name = "Xbox 360 Controller", .guid = XBOX_GUID},
    {.index = 2, .instance_id = 12, .name = "PS4 Controller", .guid = PS4_GUID},
    {.index = 3, .instance_id = 13, .name = "Xbox 360 Controller", .guid = XBOX_GUID},
};

// Takes its argument by value, so the shared constants stay as they are. The cast to unsigned char
// is needed because std::toupper is undefined for a negative char.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct ChoiceCase {
    const char* title;
    ControllerSettings settings;
    // The instance id decides first and the GUID is the fallback: {13, XBOX_GUID} holds index 3
    // although index 1 has the same GUID, while id 99 matches nothing, so PS4_GUID leads to index
    // 2.
    std::optional<ChosenController> chosen;
    std::optional<std::string> last_guid;
    // The expected index into ATTACHED, not an instance id; nullopt when no joystick may be held.
    std::optional<std::size_t> held;
};

// Index 0 is also what remains when no rule applies, so a row expecting 0 shows that its entry or
// choice had no effect. Rows for a rule that does apply expect another index.
TEST(ChooseJoystick, EachRuleInItsTurn) {
    const ChoiceCase cases[] = {
        {"no rules: the first", {}, {}, {}, 0},
        {"by name, the first of that name", {.prefer = {"Xbox 360 Controller"}}, {}, {}, 1},
        {"by GUID, whatever its letter case", {.prefer = {upper(PS4_GUID)}}, {}, {}, 2},
        {"a name matches exactly", {.prefer = {"xbox 360 controller", "PS4 Controller "}}, {}, {}, 0},
        {"the entries' order over the joysticks'", {.prefer = {"Nothing Attached", PS4_GUID, XBOX_GUID}}, {}, {}, 2},
        {"an entry given twice keeps its first place", {.prefer = {XBOX_GUID, "PS4 Controller", XBOX_GUID}}, {}, {}, 1},
        {"ignored by name", {.ignore = {"Launcher Virtual Gamepad"}}, {}, {}, 1},
        {"ignored by GUID, even when preferred", {.prefer = {PS4_GUID, XBOX_GUID}, .ignore = {upper(PS4_GUID)}}, {},
         {}, 1},
        {"ignored, the Tab choice is not held", {.ignore = {PS4_GUID}}, ChosenController{12, PS4_GUID}, {}, 0},
        {"the Tab choice over prefer", {.prefer = {XBOX_GUID}}, ChosenController{13, XBOX_GUID}, {}, 3},
        {"the Tab choice plugged in anew, by its GUID", {}, ChosenController{99, PS4_GUID}, {}, 2},
        {"the one held last when prefer names none attached", {.prefer = {"Nothing Attached"}}, {}, PS4_GUID, 2},
        {"prefer over the one held last", {.prefer = {"Xbox 360 Controller"}}, {}, PS4_GUID, 1},
        {"every one ignored: none",
         {.ignore = {"Launcher Virtual Gamepad", "Xbox 360 Controller", "PS4 Controller"}}, {}, {}, std::nullopt},
    };
    for (const ChoiceCase& c : cases) {
        // Names the row in a failure message; EXPECT_EQ then lets the remaining rows run.
        SCOPED_TRACE(c.title);
        const ControllerChoice choice{.rules = ControllerRules(c.settings), .chosen = c.chosen, .last_guid = c.last_guid};
        EXPECT_EQ(vorivaver::choose_joystick(ATTACHED, choice), c.held);
    }
}

// The argument is an instance id, the result an index. From id 11 at index 1, index 2 is ignored,
// so 3 follows; from id 13 at index 3 the search wraps to 0.
TEST(NextJoystick, WrapsRoundPastTheIgnored) {
    const ControllerRules rules(ControllerSettings{.ignore = {"PS4 Controller"}});
    EXPECT_EQ(vorivaver::next_joystick(ATTACHED, 11, rules), 3u);
    EXPECT_EQ(vorivaver::next_joystick(ATTACHED, 13, rules), 0u);
    // Only id 12 is left, and the joystick already held does not count as its own successor, hence
    // nullopt and not 2.
    const ControllerRules all_but_one(ControllerSettings{.ignore = {"Launcher Virtual Gamepad", "Xbox 360 Controller"}});
    EXPECT_EQ(vorivaver::next_joystick(ATTACHED, 12, all_but_one), std::nullopt);
}

}  // namespace
