// The frame loop end to end in process: a virtual controller drives the simulated host's
// live parameters; lost connections, slow and refusing hosts, enabling, hot-plugging and
// what the log shows of it all.

#include "frame_loop_fixture.hpp"
#include "ombrixapi/errors.hpp"
#include "ombrixapi/json_text.hpp"

#include <algorithm>
#include <string>

namespace {

using namespace std::chrono_literals;
using boost::json::object;
using simhost::Script;
using testsupport::PadLayout;
using testsupport::VirtualJoystick;

const PadLayout XBOX{.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1};
const PadLayout PS4{.name = "PS4 Controller", .axes = 6, .buttons = 16, .hats = 0};

using FrameLoop = testsupport::FrameLoopFixture;

boost::json::value value_of(const simhost::SimulatedHost& host, const std::string& id) {
    const auto& values = host.live_parameter_values();
    const auto found = values.find(id);
    return found == values.end() ? boost::json::value(nullptr) : found->second;
}

TEST_F(FrameLoop, SendsAButtonPressInTheFrameItIsSeenThenStartsItsMotions) {
    VirtualJoystick pad(XBOX);
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    EXPECT_EQ(count("InsertLiveParameters"), 1u);
    const auto bound = loop->motions();
    const auto top = std::count_if(bound.begin(), bound.end(), [](const auto& b) { return b.motionName == "RButtonTop"; });
    ASSERT_GE(top, 2) << "the default scene binds RButtonTop on several objects";

    const std::size_t before = host->received().size();
    pad.set_button(3, 1);
    ASSERT_TRUE(run_until([&] { return texts_after(before, "StartMotion").size() == static_cast<std::size_t>(top); }));
    EXPECT_EQ(texts_after(before, "SetLiveParameterValues"),
              std::vector<std::string>{
                  R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "SetLiveParameterValues", "Data": )"
                  R"({"LiveParameterValues": [{"Id": "Button 3", "Value": 1}, {"Id": "RButtonTop", "Value": 1}], "ModelId": null}})"});
    std::vector<std::string> expected_starts;
    for (const auto& binding : bound) {
        if (binding.motionName != "RButtonTop") continue;
        expected_starts.push_back(R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "StartMotion", "Data": {"ModelId": ")" +
                                  binding.objId + R"(", "MotionPath": ")" + binding.motionPath + R"("}})");
    }
    EXPECT_EQ(texts_after(before, "StartMotion"), expected_starts);

    // Holding the button starts nothing more; releasing it sends 0 and starts nothing.
    pad.set_button(3, 0);
    ASSERT_TRUE(run_until([&] { return value_of(*host, "RButtonTop") == boost::json::value(0); }));
    EXPECT_EQ(texts_after(before, "StartMotion").size(), static_cast<std::size_t>(top));
}

// A frame at rest reads nothing of the controller: SDL's events of it say when it changed.
TEST_F(FrameLoop, AChangeAfterALongRestIsSentInTheFrameItIsSeen) {
    VirtualJoystick pad(XBOX);
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    const std::size_t sends = count("SetLiveParameterValues");
    ASSERT_TRUE(run_frames(100));
    EXPECT_EQ(count("SetLiveParameterValues"), sends);

    for (const std::int16_t raw : {12345, -20000}) {
        const std::uint64_t seen_in = loop->frames();
        pad.set_axis(2, raw);
        ASSERT_TRUE(run_until([&] { return value_of(*host, "LTrigger") == boost::json::value(vorivaver::scale_axis(raw)); }));
        EXPECT_LE(loop->frames(), seen_in + 1) << "sent in the frame that saw it, or the next when seen after its read";
        ASSERT_TRUE(run_frames(50));
    }
}

TEST_F(FrameLoop, EveryNewClientInsertsTheDefinitionsAndSendsTheWholeState) {
    VirtualJoystick pad(XBOX);
    pad.set_axis(1, -32768);  // held since before the start: no change for the loop to see
    pad.set_button(3, 1);
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    EXPECT_EQ(count("InsertLiveParameters"), 1u);
    EXPECT_EQ(values_after_last_insertion()->size(), 38u);
    ASSERT_TRUE(run_until([&] {
        return value_of(*host, "LStickY") == boost::json::value(-1.0) && value_of(*host, "RButtonTop") == boost::json::value(1);
    }));
    EXPECT_EQ(count("StartMotion"), 0u) << "a button held since before the start is no press";

    // A failed motion start drops the client: the next one inserts again, then sends the
    // whole state, in which the held button starts nothing.
    host->script("StartMotion", Script::error("InvalidMotionPath", object{{"MotionPath", "gone.motion"}}));
    pad.set_button(3, 0);
    ASSERT_TRUE(run_until([&] { return value_of(*host, "RButtonTop") == boost::json::value(0); }));
    pad.set_button(3, 1);
    ASSERT_TRUE(run_until([&] { return log.contains("Ombrix Stage API exception! API Request Error - Invalid Motion Path : gone.motion"); }));
    const std::size_t starts = count("StartMotion");
    ASSERT_TRUE(run_until([&] { return count("InsertLiveParameters") == 2; }));
    ASSERT_TRUE(run_until_bridging());
    const auto whole = *values_after_last_insertion();
    EXPECT_EQ(whole.size(), 38u);
    EXPECT_NE(std::find(whole.begin(), whole.end(), boost::json::value(object{{"Id", "RButtonTop"}, {"Value", 1}})), whole.end());
    EXPECT_NE(std::find(whole.begin(), whole.end(), boost::json::value(object{{"Id", "LStickY"}, {"Value", -1.0}})), whole.end());
    EXPECT_EQ(count("StartMotion"), starts);
}

TEST_F(FrameLoop, ShowsALostHostAtOnceAndGivesTheRestartedHostTheHeldState) {
    VirtualJoystick pad(XBOX);
    start_host();
    const std::uint16_t port = host->port();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    const std::size_t lines_before = log.lines().size();

    host.reset();  // the host quits while the controller rests
    ASSERT_TRUE(run_until([&] { return screen_shows("Error", 10, 180); }));
    EXPECT_FALSE(loop->host().client());
    const std::string shown = *loop->host().error();
    EXPECT_FALSE(shown.empty());
    EXPECT_TRUE(screen_shows(shown, 30, 200));
    EXPECT_TRUE(screen_shows("- Ombrix Stage のプラグイン・ポート番号が " + std::to_string(port), 30, 100))
        << "the check list names the port the loop looks at";
    const std::vector<std::string> lines(log.lines().begin() + static_cast<std::ptrdiff_t>(lines_before), log.lines().end());
    ASSERT_EQ(lines.size(), 2u) << "the reader's line and the failure's, nothing more";
    EXPECT_EQ(lines[0].rfind("Error in response_handler: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "Connection closed. Caught exception. " + shown);

    // Held during the outage and not touched again.
    pad.set_button(3, 1);
    pad.set_axis(2, 2000);
    start_host(simhost::HostOptions{.port = port});  // back, knowing nothing of the old token
    ASSERT_TRUE(run_until_bridging());
    EXPECT_FALSE(loop->host().error().has_value());
    EXPECT_EQ(count("InsertLiveParameters"), 1u);
    ASSERT_TRUE(run_until([&] {
        return value_of(*host, "RButtonTop") == boost::json::value(1) &&
               value_of(*host, "LTrigger") == boost::json::value(2000 / 32767.0);
    }));
}

TEST_F(FrameLoop, AHostThatClosesCleanlyIsAHostErrorNoticedAtRest) {
    VirtualJoystick pad(XBOX);
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    host->close_all_cleanly();
    ASSERT_TRUE(run_until([&] { return log.contains_prefix("Ombrix Stage API exception! "); }));
    EXPECT_FALSE(log.contains_prefix("Connection closed."));
    ASSERT_TRUE(run_until([&] { return count("InsertLiveParameters") == 2; }));
    ASSERT_TRUE(run_until_bridging());
    EXPECT_EQ(values_after_last_insertion()->size(), 38u);
}

TEST_F(FrameLoop, ASetUpRefusedAtOnceIsTriedAgainAtMostTwiceASecond) {
    start_host();
    // Refusals other than InvalidToken, and a reply the set-up cannot use.
    const std::string refusal = "Ombrix Stage API exception! " + std::string(ombrixapi::InvalidInvalidData::default_message);
    host->script("RegisterPlugin", Script::error("InvalidData"));
    host->script("RegisterPlugin", Script::raw_reply(object{{"Type", "Response"}, {"Data", object{}}}));
    host->script("RegisterPlugin", Script::error("InvalidData"));
    start_loop();
    ASSERT_TRUE(run_until([&] { return loop->host().client() != nullptr; }));

    std::vector<std::string> failures;
    for (const auto& line : log.lines()) {
        if (line.rfind("Ombrix Stage API exception!", 0) == 0 || line.rfind("Connection closed.", 0) == 0) failures.push_back(line);
    }
    EXPECT_EQ(failures, (std::vector<std::string>{
                            refusal, R"(Connection closed. Caught exception. RegisterPlugin reply has no "Token")", refusal}));
    std::vector<std::chrono::steady_clock::time_point> attempts;
    for (const auto& request : host->received())
        if (request.method == "RegisterPlugin") attempts.push_back(request.received_at);
    ASSERT_EQ(attempts.size(), 4u);
    // Three paced restarts span 1.5 s, less whatever the first attempt took to reach the host.
    EXPECT_GE(attempts.back() - attempts.front(), 1000ms);
}

TEST_F(FrameLoop, TreatsAHostSlowerThanTwoSecondsAsLost) {
    VirtualJoystick pad(XBOX);
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    host->script("SetLiveParameterValues", Script::delayed(2500ms));
    pad.set_axis(0, 300);
    ASSERT_TRUE(run_until([&] { return log.contains("Connection closed. Caught exception. "); }));
    // The time-out has no text: "Error" with an empty line below it.
    ASSERT_TRUE(run_until([&] { return screen_shows("Error", 10, 180); }));
    EXPECT_TRUE(screen_shows("", 30, 200));

    // The new client inserts again and its replies are its own: the late reply went to the
    // dropped connection, so nothing fails again.
    ASSERT_TRUE(run_until([&] { return count("InsertLiveParameters") == 2 && loop->parameter_inserted(); }));
    pad.set_axis(0, 600);
    ASSERT_TRUE(run_until([&] { return value_of(*host, "LStickX") == boost::json::value(600 / 32767.0); }));
    run_until([] { return false; }, 800ms);  // let the late reply arrive on the old connection
    pad.set_axis(0, 900);
    ASSERT_TRUE(run_until([&] { return value_of(*host, "LStickX") == boost::json::value(900 / 32767.0); }));
    const auto failures = std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& line) {
        return line.rfind("Connection closed.", 0) == 0 || line.rfind("Ombrix Stage API exception!", 0) == 0;
    });
    EXPECT_EQ(failures, 1);
}

TEST_F(FrameLoop, AnErrorReplyIsLoggedAsAHostErrorAndRecoveredFrom) {
    VirtualJoystick pad(XBOX);
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    host->script("SetLiveParameterValues", Script::error("InvalidModelId"));
    pad.set_axis(0, 5);
    ASSERT_TRUE(run_until([&] { return log.contains("Ombrix Stage API exception! API Request Error - Invalid Model ID"); }));
    EXPECT_EQ(loop->host().error(), std::optional<std::string>("API Request Error - Invalid Model ID"));
    ASSERT_TRUE(run_until_bridging());
    pad.set_axis(0, 6);
    ASSERT_TRUE(run_until([&] { return value_of(*host, "LStickX") == boost::json::value(6 / 32767.0); }));
}

TEST_F(FrameLoop, KeepsSendingWhileDisabledAndRereadsMotionsWhenEnabledAgain) {
    VirtualJoystick pad(XBOX);
    start_host(simhost::HostOptions{.enable_mode = simhost::EnableMode::on_command});
    host->set_enabled(true);
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    const std::size_t discoveries = count("GetModels");

    host->set_enabled(false);
    ASSERT_TRUE(run_until([&] { return log.contains(R"(Event: NotifyEnabledChanged, Data: {"Enabled": false})"); }));
    EXPECT_FALSE(loop->connection_enabled());
    screen.texts.clear();
    pad.set_axis(0, 1234);
    ASSERT_TRUE(run_until([&] { return value_of(*host, "LStickX") == boost::json::value(1234 / 32767.0); }));
    EXPECT_FALSE(screen_shows("Axis 0: " + ombrixapi::format_real(1234 / 32767.0), 10, 55)) << "no pad screen while disabled";

    host->set_enabled(true);
    ASSERT_TRUE(run_until([&] { return count("GetModels") == discoveries + 1; }));
    ASSERT_TRUE(run_until([&] { return loop->connection_enabled(); }));
    ASSERT_TRUE(run_until([&] { return screen_shows("Axis 0: " + ombrixapi::format_real(1234 / 32767.0), 10, 55); }));

    host->send_event("SomethingElse", object{{"N", 1}});
    ASSERT_TRUE(run_until([&] { return log.contains(R"(Event: SomethingElse, Data: {"N": 1})"); }));
}

TEST_F(FrameLoop, FollowsControllersAsTheyArePluggedAndUnplugged) {
    start_host();
    start_loop();
    ASSERT_TRUE(run_until([&] { return loop->host().client() != nullptr; }));
    ASSERT_TRUE(run_until([&] { return screen_shows("ゲームパッドが見つかりません", 10, 40); }));
    EXPECT_EQ(loop->gamepad(), nullptr);

    auto first = std::make_unique<VirtualJoystick>(XBOX);
    ASSERT_TRUE(run_until_bridging());
    EXPECT_EQ(loop->gamepad()->name, XBOX.name);

    // A second controller: the held one is dropped and found again by its GUID.
    VirtualJoystick second(PS4);
    ASSERT_TRUE(run_until([&] { return loop->gamepad() == nullptr; }));
    ASSERT_TRUE(run_until([&] { return loop->gamepad() != nullptr; }));
    EXPECT_EQ(loop->gamepad()->name, XBOX.name);

    // The held one goes while the other stays: the other is taken and, since this client
    // never inserted its definitions (Button 11 to 15 are new), they go first, then its values.
    first.reset();
    ASSERT_TRUE(run_until([&] { return loop->gamepad() != nullptr && loop->gamepad()->name == PS4.name; }));
    second.set_button(0, 1);
    ASSERT_TRUE(run_until([&] { return value_of(*host, "RButtonBottom") == boost::json::value(1) && value_of(*host, "Button 0") == boost::json::value(1); }));
    EXPECT_EQ(count("InsertLiveParameters"), 2u);
    EXPECT_EQ(data_of("InsertLiveParameters").back().at("LiveParameters").as_array().size(), 44u);
    EXPECT_EQ(host->live_parameters().count("Button 15"), 1u);
}

TEST_F(FrameLoop, UnpluggingTheHeldControllerPutsEveryInputAtRest) {
    auto pad = std::make_unique<VirtualJoystick>(XBOX);
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    pad->set_axis(0, -32768);
    pad->set_hat(0, SDL_HAT_UP);
    ASSERT_TRUE(run_until([&] {
        return value_of(*host, "LStickX") == boost::json::value(-1.0) && value_of(*host, "DpadY") == boost::json::value(1);
    }));

    const std::size_t before = host->received().size();
    pad.reset();
    ASSERT_TRUE(run_until([&] { return loop->gamepad() == nullptr && !texts_after(before, "SetLiveParameterValues").empty(); }));
    const auto sent = texts_after(before, "SetLiveParameterValues");
    ASSERT_EQ(sent.size(), 1u);
    const auto values = boost::json::parse(sent[0]).at("Data").at("LiveParameterValues").as_array();
    ASSERT_EQ(values.size(), 38u);
    for (const auto& record : values) {
        const auto& value = record.at("Value");
        EXPECT_TRUE(value.is_double() ? value.get_double() == 0.0 : value.as_int64() == 0) << record;
    }
    EXPECT_EQ(value_of(*host, "LStickX"), boost::json::value(0.0));
    EXPECT_EQ(value_of(*host, "DpadY"), boost::json::value(0));
    ASSERT_TRUE(run_until([&] { return screen_shows("ゲームパッドが見つかりません", 10, 40); }));
}

TEST_F(FrameLoop, UnpluggingLogsTheControllerThatLeft) {
    auto xbox = std::make_unique<VirtualJoystick>(XBOX);
    auto ps4 = std::make_unique<VirtualJoystick>(PS4);
    const std::string xbox_guid = vorivaver::guid_text(SDL_JoystickGetDeviceGUID(xbox->device_index()));
    const std::string ps4_guid = vorivaver::guid_text(SDL_JoystickGetDeviceGUID(ps4->device_index()));
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    ASSERT_EQ(loop->gamepad()->name, XBOX.name);

    ps4.reset();  // not the held one
    ASSERT_TRUE(run_until([&] { return log.contains("Joystick unplugged: \"PS4 Controller\", GUID " + ps4_guid); }));
    ASSERT_TRUE(run_until_bridging());
    xbox.reset();
    ASSERT_TRUE(run_until([&] {
        return log.contains("Joystick unplugged: \"Xbox 360 Controller\", GUID " + xbox_guid + "; no controller attached");
    }));
}

// D measures the held controller's rest for three seconds, the title saying so meanwhile,
// and logs the dead zone that would hide its drift; a controller unplugged meanwhile ends it.
TEST_F(FrameLoop, DMeasuresTheRestNoiseAndLogsTheDeadZoneThatHidesIt) {
    auto pad = std::make_unique<VirtualJoystick>(XBOX);
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    pad->set_axis(0, 1311);  // LStickX resting at 0.04
    const std::string measuring = "vORivaver - デッドゾーンを測定中: コントローラーに触れないでください";
    const std::string started = "Dead zone measure: leave the controller alone for three seconds";
    press(SDLK_d, SDL_SCANCODE_D);
    ASSERT_TRUE(run_until([&] { return log.contains(started); }));
    EXPECT_EQ(screen.titles, std::vector<std::string>{measuring});
    ASSERT_TRUE(run_until([&] { return screen.titles.back() == "vORivaver"; }));
    EXPECT_TRUE(log.contains("Dead zone measure: left stick (LStickX, LStickY) drifted at most 0.040 from its centre: "
                             "dead_zone.sticks = 0.05 hides it"));
    EXPECT_TRUE(log.contains("Dead zone measure: Axis 2 (LTrigger) drifted at most 0.000 from its centre: "
                             "dead_zone.axes = 0.00 hides it"));

    log.clear();
    press(SDLK_d, SDL_SCANCODE_D);
    ASSERT_TRUE(run_until([&] { return log.contains(started); }));
    pad.reset();
    ASSERT_TRUE(run_until([&] { return screen.titles.back() == "vORivaver"; }));
    EXPECT_TRUE(log.contains("Dead zone measure: the controller went before the measure ended"));
    EXPECT_FALSE(log.contains_prefix("Dead zone measure: left stick"));
}

TEST_F(FrameLoop, AControllerOutAndInAgainWithinOneFrameIsFoundAgain) {
    auto pad = std::make_unique<VirtualJoystick>(XBOX);
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    const int count_before = SDL_NumJoysticks();
    pad.reset();
    pad = std::make_unique<VirtualJoystick>(XBOX);  // no frame in between: the count is the same
    ASSERT_EQ(SDL_NumJoysticks(), count_before);
    pad->set_button(0, 1);
    ASSERT_TRUE(run_until([&] { return value_of(*host, "RButtonBottom") == boost::json::value(1); }));
    EXPECT_TRUE(loop->gamepad()->js->attached());
}

// A lone 0x9B is the 8-bit form of a terminal's control sequence introducer.
TEST_F(FrameLoop, BytesThatAreNotUtf8InAControllerNameAreEscapedInLogLines) {
    PadLayout odd = XBOX;
    odd.name = "Pad \x9b" "2J \xe6\x97 日本";
    VirtualJoystick pad(odd);
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    EXPECT_TRUE(log.contains_prefix(R"(Joystick 0: "Pad \x9b2J \xe6\x97 日本")"));
}

TEST_F(FrameLoop, ControlCharactersFromTheHostAreEscapedInLogLines) {
    VirtualJoystick pad(XBOX);
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    host->send_event(std::string("Odd\0Name\x1b[2J", 12), object{{"Note", "a\nb"}});
    ASSERT_TRUE(run_until([&] { return log.contains(R"(Event: Odd\u0000Name\u001b[2J, Data: {"Note": "a\nb"})"); }));

    host->script("StartMotion", Script::error("InvalidMotionPath", object{{"MotionPath", "bad\r\npath\x7f"}}));
    pad.set_button(3, 1);
    ASSERT_TRUE(run_until([&] {
        return log.contains(R"(Ombrix Stage API exception! API Request Error - Invalid Motion Path : bad\r\npath\u007f)");
    }));
}

TEST_F(FrameLoop, AHostsFloodIsBoundedOnScreenAndInTheLog) {
    VirtualJoystick pad(XBOX);
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());

    // An error text of a megabyte: a short line on the screen, 4 KiB of it in the log.
    std::string huge;
    for (int i = 0; i < 250'000; ++i) huge += "長い";
    host->script("SetLiveParameterValues", Script::error("HostTrouble", object{{"Detail", huge}}));
    pad.set_axis(0, 5);
    ASSERT_TRUE(run_until([&] { return loop->host().error().has_value(); }));
    const std::string shown = *loop->host().error();
    EXPECT_TRUE(shown.ends_with("…")) << shown;
    EXPECT_LE(shown.size(), 120u * 3);
    const auto logged = std::find_if(log.lines().begin(), log.lines().end(), [](const std::string& line) {
        return line.rfind("Ombrix Stage API exception! ", 0) == 0;
    });
    ASSERT_NE(logged, log.lines().end());
    EXPECT_LE(logged->size(), 4096u + 100u);
    EXPECT_TRUE(logged->ends_with(" more bytes)")) << logged->substr(logged->size() - 40);

    // A burst of events: at most 100 lines in each second, the rest counted.
    ASSERT_TRUE(run_until_bridging());
    log.clear();
    const auto started = std::chrono::steady_clock::now();
    constexpr int BURST = 1000;
    for (int i = 0; i < BURST; ++i) host->send_event("Flood", object{{"Index", i}});
    const auto event_lines = [&] {
        return std::count_if(log.lines().begin(), log.lines().end(),
                             [](const std::string& line) { return line.rfind("Event: Flood", 0) == 0; });
    };
    const auto left_out = [&] {
        long long total = 0;
        for (const auto& line : log.lines())
            if (line.find(" event lines left out of the log") != std::string::npos) total += std::stoll(line);
        return total;
    };
    ASSERT_TRUE(run_until([&] { return event_lines() + left_out() == BURST; }));
    // The budget's seconds do not start with the burst: a span shorter than n + 1 seconds
    // meets at most n + 2 of them.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    EXPECT_LE(event_lines(), 100 * (seconds.count() + 2));
}

TEST_F(FrameLoop, AtRestNothingIsDrawnUntilTheWindowMayHaveLostItsPicture) {
    VirtualJoystick pad(XBOX);
    start_host();
    start_loop();
    ASSERT_TRUE(run_until_bridging());
    const std::size_t drawn = screen.texts.size();
    ASSERT_TRUE(run_frames(5));
    EXPECT_EQ(screen.texts.size(), drawn) << "five frames at rest draw nothing";

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window.window());
    SDL_PushEvent(&exposed);
    ASSERT_TRUE(run_until([&] { return screen.texts.size() > drawn; }));
    EXPECT_EQ(screen.texts[drawn], (testsupport::DrawnText{"名前: " + XBOX.name, 10, 10})) << "the pad screen again";

    pad.set_axis(0, 100);
    ASSERT_TRUE(run_until([&] { return screen_shows("Axis 0: " + ombrixapi::format_real(100 / 32767.0), 10, 55); }));
}

// The loop sets SDL's event filter, which drops whatever is queued: a window closed before
// the loop begins still ends it.
TEST_F(FrameLoop, AQuitQueuedBeforeTheLoopBeginsStillEndsIt) {
    start_host();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    start_loop();
    ASSERT_TRUE(run_until([&] { return loop_ended; }));
    EXPECT_FALSE(loop_failure);
    EXPECT_EQ(loop->frames(), 1u);
}

TEST_F(FrameLoop, EndsAtOnceOnAQuitEventEvenWhileConnecting) {
    start_host();
    const std::uint16_t port = host->port();
    host.reset();  // nothing listens: the connection task keeps probing
    loop = std::make_unique<vorivaver::FrameLoop>(context.get_executor(), screen, vorivaver::HostAddress{"127.0.0.1", port});
    boost::asio::co_spawn(context, loop->run(), [this](std::exception_ptr failure) {
        loop_failure = failure;
        loop_ended = true;
    });
    ASSERT_TRUE(run_until([&] { return screen_shows("接続中...", 10, 40); }));
    stop_loop();
    EXPECT_TRUE(loop_ended);
    EXPECT_FALSE(loop_failure);
}

}  // namespace
