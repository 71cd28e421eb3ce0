// What the scene operations change in the simulated host, read back through the host's
// own replies, and scenes built from a test's own fixture.

#include "host_and_client.hpp"
#include "temp_folder.hpp"
#include "test_programs.hpp"

#include "ombrixapi/errors.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using simhost::StartedMotion;
using namespace simhost_test;

constexpr const char* ASTER = "model-aster";

// The entry with `key` equal to `id` in a list the host answered.
object entry(const value& list, std::string_view key, std::string_view id) {
    for (const auto& element : list.as_array())
        if (element.as_object().at(key) == value(id)) return element.as_object();
    ADD_FAILURE() << "no entry " << key << " = " << id << " in " << list;
    return {};
}

TEST(SimHostScene, DefaultSceneShowsModelsWithButtonMotionsAndBothKindsOfItems) {
    HostAndClient setup;
    const value models = *setup.run(setup.client.get_models());
    ASSERT_GE(models.as_array().size(), 2u);
    for (const auto& model : models.as_array()) {
        const value motions = *setup.run(setup.client.get_motions(std::string(model.at("ModelId").as_string())));
        std::set<std::string> names;
        for (const auto& motion : motions.as_array()) names.emplace(motion.at("Name").as_string());
        EXPECT_TRUE(names.contains("RButtonTop") && names.contains("RButtonBottom")) << model;
    }
    const value items = *setup.run(setup.client.get_items());
    EXPECT_EQ(entry(items, "ItemId", "item-mascot").at("ItemType"), "Quelfa");
    EXPECT_EQ(entry(items, "ItemId", "item-star").at("ItemType"), "Image");
}

TEST(SimHostScene, QuelfaItemsPlayMotionsUnderTheirItemId) {
    HostAndClient setup;
    auto& client = setup.client;
    const value motions = *setup.run(client.get_motions("item-mascot"));
    const std::string bounce(entry(motions, "Name", "RButtonTop").at("MotionPath").as_string());

    setup.run(client.start_motion("item-mascot", bounce));
    setup.run(client.start_motion(ASTER, "models/aster/motions/bow.motion"));
    EXPECT_EQ(setup.host.started_motions(),
              (std::vector<StartedMotion>{{"item-mascot", bounce}, {ASTER, "models/aster/motions/bow.motion"}}));
    EXPECT_EQ(entry(*setup.run(client.get_items()), "ItemId", "item-mascot").at("PlayingMotion"), value(bounce));

    setup.run(client.stop_motion("item-mascot"));
    EXPECT_TRUE(entry(*setup.run(client.get_items()), "ItemId", "item-mascot").at("PlayingMotion").is_null());
    EXPECT_EQ(entry(*setup.run(client.get_models()), "ModelId", ASTER).at("PlayingMotion"),
              "models/aster/motions/bow.motion");
}

TEST(SimHostScene, MovesAreAbsoluteOrRelativeAndResetPoseRestoresThePlacement) {
    HostAndClient setup;
    auto& client = setup.client;
    const auto aster = [&] { return entry(*setup.run(client.get_models()), "ModelId", ASTER); };
    const object initial = aster();

    setup.run(client.move_model(ASTER, {.absolute = true, .position_x = 0.5, .scale = 2.0}));
    setup.run(client.move_model(ASTER, {.position_x = 0.25, .position_y = -0.5, .scale = 1.5, .rotation = 30.0}));
    const object moved = aster();
    EXPECT_EQ(moved.at("PositionX"), 0.75);
    EXPECT_EQ(moved.at("PositionY"), -0.5);
    EXPECT_EQ(moved.at("Scale"), 3.0);
    EXPECT_EQ(moved.at("Rotation"), 30.0);

    setup.run(client.reset_pose(ASTER));
    EXPECT_EQ(aster(), initial);

    setup.run(client.move_item("item-star", {.absolute = true, .position_y = 0.1}));
    EXPECT_EQ(entry(*setup.run(client.get_items()), "ItemId", "item-star").at("PositionY"), 0.1);
}

TEST(SimHostScene, ModelParametersAreSetReadAndReset) {
    HostAndClient setup;
    auto& client = setup.client;
    const std::vector<ombrixapi::MorvelParameterValue> values{{"HeadTurn", 12.5}, {"MouthOpen", std::int64_t{1}}};
    setup.run(client.set_morvel_parameter_values(ASTER, values));
    EXPECT_EQ(setup.run(client.get_morvel_parameter_values(ASTER, std::vector<std::string>{"MouthOpen", "HeadTurn"})),
              boost::json::parse(R"([{"Id": "MouthOpen", "Value": 1}, {"Id": "HeadTurn", "Value": 12.5}])"));
    EXPECT_EQ(entry(*setup.run(client.get_morvel_parameters(ASTER)), "Id", "HeadTurn").at("Value"), 12.5);

    setup.run(client.reset_morvel_parameter_values(ASTER));
    EXPECT_EQ(setup.run(client.get_morvel_parameter_values(ASTER)),
              boost::json::parse(R"([{"Id": "HeadTurn", "Value": 0.0}, {"Id": "HeadTilt", "Value": 0.0},
                                     {"Id": "EyeOpen", "Value": 1.0}, {"Id": "MouthOpen", "Value": 0.0}])"));
}

TEST(SimHostScene, ExpressionsAndColoursShowInTheHostsLists) {
    HostAndClient setup;
    auto& client = setup.client;
    const std::string smile = "models/aster/expressions/smile.expression";
    const std::string surprise = "models/aster/expressions/surprise.expression";
    const auto active = [&](const std::string& path) {
        return entry(*setup.run(client.get_expressions(ASTER)), "ExpressionPath", path).at("Active");
    };
    setup.run(client.start_expression(ASTER, smile));
    setup.run(client.start_expression(ASTER, surprise));
    setup.run(client.stop_expression(ASTER, smile));
    EXPECT_EQ(active(smile), false);
    EXPECT_EQ(active(surprise), true);
    setup.run(client.stop_all_expressions(ASTER));
    EXPECT_EQ(active(surprise), false);

    const object red{{"R", 1.0}, {"G", 0.0}, {"B", 0.0}, {"A", 1.0}};
    const object blue{{"R", 0.0}, {"G", 0.0}, {"B", 1.0}, {"A", 1.0}};
    setup.run(client.set_model_color(ASTER, red));
    const std::vector<std::string> face_part{"Face"};
    const std::vector<std::string> left_eye{"EyeLeft"};
    setup.run(client.set_parts_color(ASTER, face_part, nullptr, blue));
    setup.run(client.set_drawables_color(ASTER, left_eye, red, blue));
    setup.run(client.set_drawables_color(ASTER, left_eye, nullptr, red));  // null keeps the multiply colour

    const object model = entry(*setup.run(client.get_models()), "ModelId", ASTER);
    EXPECT_EQ(model.at("MultiplyColor"), red);
    EXPECT_TRUE(model.at("ScreenColor").is_null());
    const object face = entry(*setup.run(client.get_parts(ASTER)), "Id", "Face");
    EXPECT_TRUE(face.at("MultiplyColor").is_null());
    EXPECT_EQ(face.at("ScreenColor"), blue);
    const object drawables = setup.run(client.send_request("GetDrawables", ombrixapi::object_of("ModelId", ASTER)));
    const object eye = entry(drawables.at("Drawables"), "Id", "EyeLeft");
    EXPECT_EQ(eye.at("MultiplyColor"), red);
    EXPECT_EQ(eye.at("ScreenColor"), red);
    EXPECT_EQ(setup.run(client.get_drawables(ASTER)), (std::vector<std::string>{"FaceFill", "EyeLeft", "EyeRight", "Torso"}));
}

TEST(SimHostScene, ModelsAndItemsAreAddedChangedAndRemoved) {
    HostAndClient setup;
    auto& client = setup.client;
    const auto added = setup.run(client.add_model("models/cobble/cobble.model"));
    ASSERT_TRUE(added && added->is_string());
    EXPECT_EQ(setup.run(client.get_current_model_id()), added);
    // Without a scene the model opens in a new window, which takes the focus.
    const value window = *setup.run(client.get_current_scene_id());
    EXPECT_NE(window, "scene-main");
    const object new_scene = entry(*setup.run(client.get_scenes()), "SceneId", window.as_string());
    ASSERT_EQ(new_scene.at("Models").as_array().size(), 1u);
    EXPECT_EQ(new_scene.at("Models").as_array()[0].at("ModelId"), *added);

    const auto replacement = setup.run(client.change_model("model-brio", "models/cobble/cobble.model"));
    ASSERT_TRUE(replacement && replacement->is_string());
    EXPECT_NE(*replacement, "model-brio");
    const value models = *setup.run(client.get_models());
    EXPECT_EQ(models.as_array()[1].at("ModelId"), *replacement);  // in the old model's place
    EXPECT_EQ(models.as_array()[1].at("ModelPath"), "models/cobble/cobble.model");
    EXPECT_THROW(setup.run(client.get_motions("model-brio")), ombrixapi::InvalidModelId);

    EXPECT_EQ(setup.run(client.remove_model(ASTER)), object{});
    EXPECT_THROW(setup.run(client.get_motions(ASTER)), ombrixapi::InvalidModelId);

    const auto item = setup.run(client.add_item("scene-backstage", "items/lantern.png"));
    ASSERT_TRUE(item && item->is_string());
    const object lantern = entry(*setup.run(client.get_items()), "ItemId", item->as_string());
    EXPECT_EQ(lantern.at("SceneId"), "scene-backstage");
    EXPECT_EQ(lantern.at("ItemType"), "Image");
    setup.run(client.remove_item(std::string(item->as_string())));
    EXPECT_THROW(setup.run(client.remove_item(std::string(item->as_string()))), ombrixapi::InvalidItemId);
}

// A plugin takes its tint off by sending both colours as null; one null keeps that colour.
TEST(SimHostScene, BothColoursNullTakeTheTintOff) {
    HostAndClient setup;
    auto& client = setup.client;
    const object red{{"R", 1.0}, {"G", 0.0}, {"B", 0.0}, {"A", 1.0}};
    const object blue{{"R", 0.0}, {"G", 0.0}, {"B", 1.0}, {"A", 1.0}};
    const std::vector<std::string> face_part{"Face"};
    const std::vector<std::string> left_eye{"EyeLeft"};
    const auto colours_of = [&](const object& entry) { return array{entry.at("MultiplyColor"), entry.at("ScreenColor")}; };
    const auto model = [&] { return colours_of(entry(*setup.run(client.get_models()), "ModelId", ASTER)); };
    const auto face = [&] { return colours_of(entry(*setup.run(client.get_parts(ASTER)), "Id", "Face")); };
    const auto eye = [&] {
        return colours_of(entry(setup.run(client.send_request("GetDrawables", ombrixapi::object_of("ModelId", ASTER))).at("Drawables"),
                                "Id", "EyeLeft"));
    };

    setup.run(client.set_model_color(ASTER, red, blue));
    setup.run(client.set_parts_color(ASTER, face_part, red, blue));
    setup.run(client.set_drawables_color(ASTER, left_eye, red, blue));
    setup.run(client.set_model_color(ASTER, nullptr, red));
    EXPECT_EQ(model(), (array{red, red}));

    setup.run(client.set_model_color(ASTER));
    setup.run(client.set_parts_color(ASTER, face_part));
    setup.run(client.set_drawables_color(ASTER, left_eye));
    for (const auto& colours : {model(), face(), eye()}) EXPECT_EQ(colours, (array{nullptr, nullptr}));
}

// GetCurrentModelId answers the model the user selected last. Adding a model selects it, a
// changed model hands the selection to its replacement only when it held it, and removing
// the selected model selects the first one left.
TEST(SimHostScene, TheCurrentModelIsTheOneSelectedLast) {
    std::vector<std::string> lines;
    auto options = quiet_options();
    options.log = [&](std::string_view line) { lines.emplace_back(line); };
    // No "CurrentModelId": the first model shown is the current one.
    options.fixture = boost::json::parse(R"({
        "RegisteredModels": [{"ModelPath": "one.model"}, {"ModelPath": "two.model"}],
        "Scenes": [{"SceneId": "stage", "Models": [{"ModelId": "first", "ModelPath": "one.model"},
                                                   {"ModelId": "second", "ModelPath": "two.model"}]}]})");
    HostAndClient setup(options);
    auto& client = setup.client;
    const auto current = [&] {
        const auto answered = setup.run(client.get_current_model_id());
        EXPECT_EQ(answered, setup.host.current_model_id() ? value(*setup.host.current_model_id()) : value(nullptr));
        return answered;
    };
    EXPECT_EQ(current(), value("first"));

    setup.host.select_model("second");
    EXPECT_EQ(current(), value("second"));
    EXPECT_EQ(lines.back(), "model second selected");
    EXPECT_THROW(setup.host.select_model("ghost"), std::invalid_argument);
    EXPECT_EQ(current(), value("second"));

    const value first_replaced = *setup.run(client.change_model("first", "two.model"));
    EXPECT_EQ(current(), value("second"));
    const value second_replaced = *setup.run(client.change_model("second", "one.model"));
    EXPECT_EQ(current(), second_replaced);
    EXPECT_EQ(setup.host.model_ids(), (std::vector<std::string>{std::string(first_replaced.as_string()),
                                                                std::string(second_replaced.as_string())}));

    const value added = *setup.run(client.add_model("one.model", "stage"));
    EXPECT_EQ(current(), added);
    setup.run(client.remove_model(std::string(added.as_string())));
    EXPECT_EQ(current(), first_replaced);
    setup.run(client.remove_model(std::string(first_replaced.as_string())));
    setup.run(client.remove_model(std::string(second_replaced.as_string())));
    EXPECT_EQ(current(), value(nullptr));
    EXPECT_THROW(setup.host.select_model(std::string(added.as_string())), std::invalid_argument);
}

TEST(SimHostScene, RegisteredModelsKeepTheirIcons) {
    HostAndClient setup;
    auto& client = setup.client;
    const testsupport::TempFolder folder("simhost-icon-");
    const auto icon = folder.path() / "icon.png";
    std::ofstream(icon, std::ios::binary) << "\x89PNG\r\n\x1a\nicon";
    EXPECT_EQ(setup.run(client.register_model("models/dune/dune.model", testsupport::utf8(icon))),
              value("models/dune/dune.model"));
    std::filesystem::remove(icon);

    EXPECT_EQ(entry(*setup.run(client.get_registered_models()), "ModelPath", "models/dune/dune.model").at("Name"), "dune");
    EXPECT_EQ(setup.run(client.get_registered_model_icons(std::vector<std::string>{"models/dune/dune.model", "models/brio/brio.model"})),
              boost::json::parse(R"([{"ModelPath": "models/dune/dune.model", "Icon": "iVBORw0KGgppY29u"},
                                     {"ModelPath": "models/brio/brio.model", "Icon": null}])"));
    // A registered model can be shown.
    EXPECT_TRUE(setup.run(client.add_model("models/dune/dune.model", "scene-main")).has_value());
}

// A request names the icon file, so the host must never read back what is not an image: a
// key file, a device, a pipe, something huge.
TEST(SimHostScene, ReadsOnlySmallImageFilesAsIcons) {
    const testsupport::TempFolder temp_folder("simhost-icons-");
    const auto& folder = temp_folder.path();
    const auto file = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return testsupport::utf8(folder / name);
    };
    std::string too_large("\x89PNG\r\n\x1a\n", 8);
    too_large.resize((4u << 20) + 1, 'x');
    struct Case {
        std::string path;
        value icon;
    };
    std::vector<Case> cases{
        {file("icon.png", "\x89PNG\r\n\x1a\nicon"), value("iVBORw0KGgppY29u")},
        {file("photo.jpg", "\xff\xd8\xff\xe0jpeg"), value("/9j/4GpwZWc=")},
        {file("id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----\n"), nullptr},
        {file("large.png", too_large), nullptr},
        {testsupport::utf8(folder), nullptr},
        {testsupport::utf8(folder / "missing.png"), nullptr},
    };
#ifndef _WIN32
    cases.push_back({"/dev/zero", nullptr});
    const auto fifo = folder / "fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // opening it for reading would wait for a writer
    cases.push_back({fifo.string(), nullptr});
#endif
    std::vector<std::string> lines;
    auto options = simhost_test::quiet_options();
    options.log = [&](std::string_view line) { lines.emplace_back(line); };
    HostAndClient setup(options);
    for (const auto& [path, icon] : cases) {
        lines.clear();
        // Registered with an image first: a refused file must not leave the old icon.
        setup.run(setup.client.register_model("m.model", cases.front().path));
        setup.run(setup.client.register_model("m.model", path));
        const auto icons = setup.run(setup.client.get_registered_model_icons(std::vector<std::string>{"m.model"}));
        ASSERT_TRUE(icons.has_value());
        EXPECT_EQ(icons->at(0).at("Icon"), icon) << path;
        EXPECT_EQ(lines.size(), icon.is_null() ? 1u : 0u) << path;
        if (icon.is_null() && !lines.empty()) {
            EXPECT_NE(lines.front().find(path), std::string::npos) << lines.front();
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(SimHostScene, ServesATestsOwnFixture) {
    auto options = quiet_options();
    options.fixture = boost::json::parse(R"({
        "RegisteredModels": [{"ModelPath": "twin.model", "Motions": [
            {"Name": "RButtonTop", "MotionPath": "twin/first.motion"},
            {"Name": "RButtonTop", "MotionPath": "twin/second.motion"}]}],
        "Scenes": [{"SceneId": "only", "Models": [{"ModelId": "twin-1", "ModelPath": "twin.model"}]}]})");
    HostAndClient setup(options);
    EXPECT_EQ(setup.run(setup.client.get_motions("twin-1")),
              boost::json::parse(R"([{"Name": "RButtonTop", "MotionPath": "twin/first.motion"},
                                     {"Name": "RButtonTop", "MotionPath": "twin/second.motion"}])"));
    EXPECT_EQ(setup.run(setup.client.get_items()), value(array{}));
    EXPECT_EQ(setup.run(setup.client.get_current_model_id()), value("twin-1"));
}

TEST(SimHostScene, RefusesAFixtureThatIsNoSceneAndSaysWhere) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"RegisteredModels": [{"ModelPath": "a", "MorvelParameters": [{"Id": "p", "Min": 0, "Max": 1e999, "Default": 0}]}]})",
         "fixture: RegisteredModels[0].MorvelParameters[0].Max is not a finite number"},
        {R"({"RegisteredModels": [{"ModelPath": "a", "PartsTree": [{"Id": "p", "Opacity": 0e999}]}]})",
         "fixture: RegisteredModels[0].PartsTree[0].Opacity is not a finite number"},
        {R"([])", "fixture: the top level must be an object"},
        {R"({"Models": []})", "fixture: the top level has an unknown key \"Models\""},
        {R"({"Scenes": [{"SceneId": "s", "Models": [{"ModelId": "m", "ModelPath": "none.model"}]}]})",
         "fixture: Scenes[0].Models[0] names a path that is not registered: none.model"},
        {R"({"Scenes": [{"SceneId": "s"}, {"SceneId": "s"}]})", "fixture: Scenes[1] repeats the id s"},
        {R"({"RegisteredModels": [{"ModelPath": "a", "MorvelParameters": [{"Id": "p", "Min": 1, "Max": 0, "Default": 0}]}]})",
         "fixture: RegisteredModels[0].MorvelParameters[0] must satisfy Min < Max and Min <= Default <= Max"},
        {R"({"RegisteredItems": [{"ItemPath": "i", "Motions": [{"Name": "x"}]}]})",
         "fixture: RegisteredItems[0] needs a text \"ItemType\""},
        {R"({"CurrentModelId": "ghost"})", "fixture: the top level has a \"CurrentModelId\" that names no shown model: ghost"},
    };
    for (const auto& [fixture, message] : cases) {
        boost::asio::io_context context;
        auto options = quiet_options();
        options.fixture = boost::json::parse(fixture);
        try {
            simhost::SimulatedHost host(context.get_executor(), options);
            ADD_FAILURE() << "accepted " << fixture;
        } catch (const simhost::FixtureError& error) {
            EXPECT_EQ(error.what(), message);
        }
        try {
            simhost::check_fixture(*options.fixture);
            ADD_FAILURE() << "check_fixture accepted " << fixture;
        } catch (const simhost::FixtureError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
    EXPECT_NO_THROW(simhost::check_fixture(simhost::default_fixture()));
}

}  // namespace
