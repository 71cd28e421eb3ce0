// Button-triggered motions in the running frame loop, on a small scene of the test's own.

#include "frame_loop_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using simhost::Script;
using testsupport::VirtualJoystick;
using vorivaver::MotionBinding;

const testsupport::PadLayout XBOX{.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1};

boost::json::value scene_with_motions() {
    return boost::json::parse(R"({
      "RegisteredModels": [
        {"ModelPath": "one.model", "Motions": [
          {"Name": "RButtonTop", "MotionPath": "one/a.motion"},
          {"Name": "RButtonTop", "MotionPath": "one/b.motion"},
          {"Name": "rbuttontop", "MotionPath": "one/c.motion"},
          {"Name": "RButtonBottom", "MotionPath": "one/d.motion"}]},
        {"ModelPath": "two.model", "Motions": [{"Name": "RButtonTop", "MotionPath": "two/e.motion"}]}
      ],
      "RegisteredItems": [
        {"ItemPath": "mascot.item", "ItemType": "Quelfa", "Motions": [{"Name": "RButtonTop", "MotionPath": "mascot/f.motion"}]},
        {"ItemPath": "star.item", "ItemType": "Image"}
      ],
      "Scenes": [{"SceneId": "s", "Models": [{"ModelId": "m-one", "ModelPath": "one.model"},
                                            {"ModelId": "m-two", "ModelPath": "two.model"}],
                                 "Items": [{"ItemId": "item-mascot", "ItemPath": "mascot.item"},
                                           {"ItemId": "item-star", "ItemPath": "star.item"}]}]
    })");
}

class ButtonMotions : public testsupport::FrameLoopFixture {
protected:
    void start(boost::json::value scene = scene_with_motions()) {
        start_host(simhost::HostOptions{.fixture = std::move(scene)});
        start_loop();
        ASSERT_TRUE(run_until_bridging());
    }

    /// The (ModelId, MotionPath) of every StartMotion after the first `skip` requests.
    std::vector<std::pair<std::string, std::string>> starts_after(std::size_t skip) const {
        std::vector<std::pair<std::string, std::string>> starts;
        for (std::size_t i = skip; i < host->received().size(); ++i) {
            if (host->received()[i].method != "StartMotion") continue;
            const auto data = boost::json::parse(host->received()[i].text).as_object().at("Data").as_object();
            starts.emplace_back(data.at("ModelId").as_string(), data.at("MotionPath").as_string());
        }
        return starts;
    }

    VirtualJoystick pad{XBOX};
};

using Starts = std::vector<std::pair<std::string, std::string>>;

TEST_F(ButtonMotions, DiscoveryBindsMotionsByExactNameOnModelsAndQuelfaItems) {
    start();
    EXPECT_EQ(loop->motions(), (std::vector<MotionBinding>{
                                   {"m-one", "one/a.motion", "RButtonTop"},
                                   {"m-one", "one/b.motion", "RButtonTop"},
                                   {"m-one", "one/d.motion", "RButtonBottom"},
                                   {"m-two", "two/e.motion", "RButtonTop"},
                                   {"item-mascot", "mascot/f.motion", "RButtonTop"},
                               }));
    std::vector<std::string> asked;
    for (const auto& data : data_of("GetMotions")) asked.emplace_back(data.at("ModelId").as_string());
    EXPECT_EQ(asked, (std::vector<std::string>{"m-one", "m-two", "item-mascot"})) << "an Image item is never asked";
    const auto methods = host->received_methods();
    const auto first = std::find(methods.begin(), methods.end(), "GetModels");
    EXPECT_EQ(std::vector<std::string>(first, first + 5),
              (std::vector<std::string>{"GetModels", "GetMotions", "GetMotions", "GetItems", "GetMotions"}));
}

TEST_F(ButtonMotions, OnePressStartsEveryBoundMotionWithAllRequestsOutstanding) {
    start();
    host->script("StartMotion", Script::delayed(400ms));
    const std::size_t before = host->received().size();
    pad.set_button(3, 1);
    ASSERT_TRUE(run_until([&] { return starts_after(before).size() == 4; }));
    EXPECT_EQ(starts_after(before), (Starts{{"m-one", "one/a.motion"},
                                            {"m-one", "one/b.motion"},
                                            {"m-two", "two/e.motion"},
                                            {"item-mascot", "mascot/f.motion"}}));
    // All four went out while the first still waited for its (delayed) reply.
    const auto& received = host->received();
    EXPECT_LT(received.back().received_at - received[received.size() - 4].received_at, 300ms);
    ASSERT_TRUE(run_until([&] { return host->started_motions().size() == 4; }));
    EXPECT_TRUE(loop->host().client()) << "a slow but timely start is no failure";
}

TEST_F(ButtonMotions, PressesSeenInOneFrameStartByButtonIndex) {
    start();
    const std::size_t before = host->received().size();
    pad.set_button(3, 1);  // RButtonTop
    pad.set_button(0, 1);  // RButtonBottom: lower index, so its motions start first
    ASSERT_TRUE(run_until([&] { return starts_after(before).size() == 5; }));
    EXPECT_EQ(starts_after(before).front(), (std::pair<std::string, std::string>{"m-one", "one/d.motion"}));
}

TEST_F(ButtonMotions, ABatchSlowerThanTwoSecondsIsALostConnection) {
    start();
    host->script("StartMotion", Script::delayed(2500ms));
    pad.set_button(3, 1);
    ASSERT_TRUE(run_until([&] { return log.contains("Connection closed. Caught exception. "); }));
    ASSERT_TRUE(run_until([&] { return count("InsertLiveParameters") == 2; }));
    ASSERT_TRUE(run_until_bridging());
    EXPECT_EQ(loop->motions().size(), 5u) << "the new client brings a fresh discovery";
}

TEST_F(ButtonMotions, WithoutBoundMotionsAPressStartsNothing) {
    start(boost::json::parse(R"({
      "RegisteredModels": [{"ModelPath": "idle.model", "Motions": [{"Name": "Idle", "MotionPath": "idle.motion"}]}],
      "Scenes": [{"SceneId": "s", "Models": [{"ModelId": "m", "ModelPath": "idle.model"}]}]
    })"));
    EXPECT_TRUE(loop->motions().empty());
    const std::size_t before = host->received().size();
    pad.set_button(3, 1);
    ASSERT_TRUE(run_until([&] { return !texts_after(before, "SetLiveParameterValues").empty(); }));
    run_until([] { return false; }, 100ms);
    EXPECT_TRUE(starts_after(before).empty());
    EXPECT_TRUE(loop->host().client());
}

}  // namespace
