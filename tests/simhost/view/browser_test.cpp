// The simulated host's live view in a real browser: headless Chromium, driven over
// WebDriver by chromium-driver, shows what a plugin does and enables it with its button,
// shows the expressions, items and colours a plugin sets, selects the current model with
// a click, lists live parameters in natural order however they arrive; a page of another
// origin cannot open its update channel. The first test leaves a
// screenshot of the page in the build directory. Skipped where Chromium or its driver is
// missing.

#include "child_process.hpp"
#include "run_coroutine.hpp"
#include "temp_folder.hpp"
#include "test_programs.hpp"
#include "wait_until.hpp"
#include "webdriver.hpp"

#include "ombrixapi/ombrix_request.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

namespace {

using boost::json::value;
using testsupport::ChildProcess;

// Starting a browser takes seconds on a busy machine; waits are generous.
constexpr auto DEADLINE = std::chrono::seconds(60);

// The number that `pattern` captures in the first line of `child` it matches; 0: none.
int number_from_line(const ChildProcess& child, const std::string& pattern) {
    // The first capture group of the pattern becomes the result. The search finds it anywhere in a
    // line, so the host's patterns are anchored with ^ and $ to fit the whole line, while the
    // driver's is not.
    const std::regex wanted(pattern);
    // This looks at a copy of the lines read so far and does not wait, so call it after
    // wait_for_line has seen the wanted line or a later one.
    for (const auto& line : child.lines()) {
        std::smatch match;
        if (std::regex_search(line, match, wanted)) return std::stoi(match[1]);
    }
    return 0;
}

// ombrix-stage-sim with its live view, chromium-driver, and a headless Chromium session.
class BrowserFixture : public testing::Test {
protected:
    void SetUp() override {
        const auto driver_program = testsupport::program_on_path("chromedriver");
        const auto browser_program = testsupport::program_on_path("chromium");
        // Skipping leaves SetUp here and the test body is not run, but GoogleTest still calls
        // TearDown, whose resets then find nothing to release.
        if (!driver_program || !browser_program) GTEST_SKIP() << "chromium or chromium-driver is not installed";

        // Port 0 lets the system pick free ports, so hosts running side by side do not collide;
        // the numbers are read back from the output below. With manual enabling a plugin stays not
        // enabled until the page's button is clicked.
        host_.emplace(testsupport::utf8(testsupport::program_path("ombrix-stage-sim")),
                      std::vector<std::string>{"--port", "0", "--view", "0", "--enable", "manual"});
        // Only the live view line is waited for. The plugin port is read right after it without
        // waiting, so the host must print that line first, or the check for 0 fails.
        ASSERT_TRUE(host_->wait_for_line([](const std::string& line) { return line.starts_with("live view on "); }));
        plugin_port_ = number_from_line(*host_, R"(^listening on ws://127\.0\.0\.1:(\d+)/$)");
        view_port_ = number_from_line(*host_, R"(^live view on http://127\.0\.0\.1:(\d+)/$)");
        ASSERT_NE(plugin_port_, 0);
        ASSERT_NE(view_port_, 0);

        driver_.emplace(*driver_program, std::vector<std::string>{"--port=0"});
        ASSERT_TRUE(driver_->wait_for_line(
            [](const std::string& line) { return line.find("started successfully on port") != std::string::npos; },
            DEADLINE));
        const int driver_port = number_from_line(*driver_, R"(started successfully on port (\d+))");
        ASSERT_NE(driver_port, 0);
        profile_.emplace("view-browser-profile-");
        // As root (the test's user namespace) Chromium runs only without its sandbox.
        const boost::json::array arguments{"--headless=new",         "--no-sandbox",
                                           "--disable-gpu",          "--disable-dev-shm-usage",
                                           "--window-size=1280,900", "--user-data-dir=" + profile_->path().string()};
        boost::json::object capabilities{{"browserName", "chrome"}};
        capabilities["goog:chromeOptions"] = boost::json::object{{"args", arguments}};
        // The constructor returns once the driver has started a session; a refusal comes as an
        // exception, which ends SetUp.
        browser_ = std::make_unique<testsupport::WebDriver>(static_cast<std::uint16_t>(driver_port),
                                                            std::move(capabilities));
    }

    void TearDown() override {
        // The order matters: closing the session sends a request to the driver, which must still
        // be running, and the profile folder goes after both programs. host_ is left to the
        // fixture's own destruction.
        browser_.reset();
        driver_.reset();
        profile_.reset();
    }

    std::string view_address() const { return "http://127.0.0.1:" + std::to_string(view_port_) + "/"; }

    /// Waits until `script` returns `expected` in the page.
    bool page_shows(const std::string& script, const value& expected) {
        // Asks again until the values are equal, type included: the text "15" does not equal the
        // number 15. A script that uses ?. on an element not there yet gives undefined, which
        // arrives as null and just means another try; without ?. the script fails and execute
        // throws.
        return testsupport::wait_until([&] { return browser_->execute(script) == expected; }, DEADLINE);
    }

    std::optional<ChildProcess> host_;
    std::optional<ChildProcess> driver_;
    std::optional<testsupport::TempFolder> profile_;  // a fresh browser profile, gone after the browser
    std::unique_ptr<testsupport::WebDriver> browser_;  // closed before the driver ends
    int plugin_port_ = 0;
    int view_port_ = 0;
};

// Parameters, values and a motion are set before the page is opened, so the first checks cover
// what a newly loaded page is given. The change to -7.5 and the click then cover updates in both
// directions while it stays open.
TEST_F(BrowserFixture, ShowsWhatAPluginDoesAndEnablesItWithItsButton) {
    boost::asio::io_context context;
    ombrixapi::OmbrixRequest plugin(plugin_port_, "127.0.0.1");
    // The plugin's network work advances only while this thread runs the context, which happens
    // inside run and in run_until below.
    const auto run = [&](auto task) { return testsupport::run_coroutine(context, std::move(task), DEADLINE); };
    const auto token = run(plugin.register_plugin("Wave Plugin", "Quelfa Inc.", "1.2.0"));
    ASSERT_TRUE(token);
    EXPECT_FALSE(run(plugin.establish_connection("Wave Plugin", *token, "1.2.0")));
    const std::vector<ombrixapi::LiveParameter> definitions{
        {.id = "WaveTilt", .group = "Wave Plugin", .base = 0.0, .max = 30.0, .min = -30.0},
        {.id = "WaveLift", .group = "Wave Plugin", .base = 0.0, .max = 1.0, .min = 0.0},
        {.id = "WaveSpeed", .group = "Wave Plugin", .base = 1.0, .max = 4.0, .min = 0.0},
    };
    run(plugin.insert_live_parameters(definitions));
    const std::vector<ombrixapi::LiveParameterValue> values{{"WaveTilt", 15.0}, {"WaveLift", 0.4}, {"WaveSpeed", 2.5}};
    run(plugin.set_live_parameter_values(values));
    run(plugin.start_motion("model-aster", "models/aster/motions/wave.motion"));

    browser_->navigate(view_address());
    EXPECT_TRUE(page_shows(R"(return document.querySelector('[data-parameter="WaveTilt"] .value')?.textContent)",
                           "15"));
    // The bar: (15 - -30) / (30 - -30) of its width is filled.
    EXPECT_EQ(browser_->execute(R"(return document.querySelector('[data-parameter="WaveTilt"] .fill').style.width)"),
              "75%");
    EXPECT_EQ(browser_->execute(
                  R"(return document.querySelector('[data-parameter="WaveTilt"] [role=meter]').getAttribute('aria-valuenow'))"),
              "15");
    EXPECT_TRUE(page_shows("return document.querySelector('#motions li .path')?.textContent",
                           "models/aster/motions/wave.motion"));
    // innerText puts a tab between the cells of a table row, so this one string checks the cells
    // and their order.
    EXPECT_TRUE(page_shows(R"(return document.querySelector('[data-plugin="Wave Plugin"]')?.innerText)",
                           "Wave Plugin\tQuelfa Inc.\t1.2.0\tconnected\tnot enabled"));

    // A value set now reaches the open page.
    run(plugin.set_live_parameter_value("WaveTilt", -7.5));
    EXPECT_TRUE(page_shows(R"(return document.querySelector('[data-parameter="WaveTilt"] .value').textContent)",
                           "-7.5"));

    // The id names this very element, not the selector: were the page to replace the button before
    // the click, the click would fail.
    const std::string button = browser_->find("#enable-button");
    EXPECT_TRUE(page_shows("return document.querySelector('#enable-button').textContent", "Enable plugins"));
    browser_->click(button);
    // Waiting must run the context, or the event would not be read from the socket. ASSERT stops
    // the test if none came, as front() needs an entry.
    ASSERT_TRUE(testsupport::run_until(context, [&] { return !plugin.event_queue().empty(); }, DEADLINE));
    EXPECT_EQ(plugin.event_queue().front(),
              boost::json::parse(R"({"Type": "Event", "Method": "NotifyEnabledChanged", "Data": {"Enabled": true}})"));
    EXPECT_TRUE(page_shows("return document.querySelector('#enable-button').textContent", "Disable plugins"));
    EXPECT_TRUE(page_shows(R"(return document.querySelector('[data-plugin="Wave Plugin"] .enabled').textContent)",
                           "enabled"));

    // The stream is a temporary, so the file is closed when this statement ends; binary mode keeps
    // the PNG bytes unchanged on Windows as well.
    std::ofstream(std::filesystem::path(SCREENSHOT_DIR) / "ombrix-stage-sim-view.png", std::ios::binary)
        << browser_->screenshot_png();
    run(plugin.close_connection());
}

TEST_F(BrowserFixture, ShowsTheExpressionsItemsAndColoursAPluginSets) {
    boost::asio::io_context context;
    ombrixapi::OmbrixRequest plugin(plugin_port_, "127.0.0.1");
    const auto run = [&](auto task) { return testsupport::run_coroutine(context, std::move(task), DEADLINE); };
    browser_->navigate(view_address());
    // Waiting for the empty state makes sure the page is loaded and shows the model before
    // anything changes, so what follows must reach it as updates.
    EXPECT_TRUE(page_shows(R"(return document.querySelector('[data-model="model-aster"] .expressions')?.textContent)",
                           "expressions: none active"));

    run(plugin.start_expression("model-aster", "models/aster/expressions/smile.expression"));
    const auto lantern = run(plugin.add_item("scene-main", "items/lantern.png"));
    ASSERT_TRUE(lantern && lantern->is_string());
    run(plugin.set_model_color("model-aster", boost::json::object{{"R", 1.0}, {"G", 0.0}, {"B", 0.0}, {"A", 1.0}}));
    run(plugin.move_model("model-aster", {.position_x = 0.5, .rotation = -20.0}));

    EXPECT_TRUE(page_shows(R"(return document.querySelector('[data-model="model-aster"] .expressions')?.textContent)",
                           "expressions: Smile"));
    EXPECT_TRUE(page_shows("return document.querySelector('[data-item=\"" + std::string(lantern->as_string()) +
                               "\"] .name')?.textContent",
                           "Lantern"));
    EXPECT_TRUE(page_shows(R"(return document.querySelector('[data-model="model-aster"] .multiply .text')?.textContent)",
                           R"({"R": 1.0, "G": 0.0, "B": 0.0, "A": 1.0})"));
    // A channel value of 1.0 becomes 255, and since alpha is 1 the browser writes the colour as
    // rgb(...) rather than rgba(...).
    EXPECT_EQ(browser_->execute(
                  R"(return document.querySelector('[data-model="model-aster"] .multiply .swatch').style.backgroundColor)"),
              "rgb(255, 0, 0)");
    EXPECT_TRUE(page_shows(R"(return document.querySelector('[data-model="model-aster"] .rotation')?.textContent)",
                           "-20"));
    // The position was sent in the same move_model call as the rotation just waited for, so it is
    // read without waiting.
    EXPECT_EQ(browser_->execute(R"(return document.querySelector('[data-model="model-aster"] .position').textContent)"),
              "0.1, 0");
    std::ofstream(std::filesystem::path(SCREENSHOT_DIR) / "ombrix-stage-sim-view-scene.png", std::ios::binary)
        << browser_->screenshot_png();
}

TEST_F(BrowserFixture, SelectsTheCurrentModelFromThePage) {
    boost::asio::io_context context;
    ombrixapi::OmbrixRequest plugin(plugin_port_, "127.0.0.1");
    const auto run = [&](auto task) { return testsupport::run_coroutine(context, std::move(task), DEADLINE); };
    browser_->navigate(view_address());
    const std::string current = R"(return document.querySelector('#models [aria-current="true"]')?.dataset.model)";
    // model-brio has a select button only while another model is current, so this wait must come
    // before the click.
    EXPECT_TRUE(page_shows(current, "model-aster"));

    browser_->click(browser_->find(R"([data-model="model-brio"] button.select)"));
    EXPECT_TRUE(page_shows(current, "model-brio"));
    // The page alone could mark a model without telling the host; the host's output and the
    // plugin's question confirm that the selection arrived there.
    EXPECT_TRUE(host_->wait_for_exact_line("model model-brio selected"));
    EXPECT_EQ(run(plugin.get_current_model_id()), value("model-brio"));
    // The model selected has no button of its own; the other one has.
    EXPECT_EQ(browser_->execute(R"(return document.querySelectorAll('#models button.select').length)"), 1);
    EXPECT_EQ(browser_->execute(R"(return document.querySelector('#models button.select').closest('li').dataset.model)"),
              "model-aster");
}

TEST_F(BrowserFixture, ListsLiveParametersInNaturalOrderHoweverTheyArrive) {
    boost::asio::io_context context;
    ombrixapi::OmbrixRequest plugin(plugin_port_, "127.0.0.1");
    const auto run = [&](auto task) { return testsupport::run_coroutine(context, std::move(task), DEADLINE); };
    browser_->navigate(view_address());
    // Rows are returned in document order, the order under test. The spread is needed because a
    // node list has no map of its own.
    const std::string shown_ids = R"(
        return [...document.querySelectorAll('#parameters [data-parameter]')].map(row => row.dataset.parameter);)";
    // Each batch reaches the open page in an update of its own, and its rows go in among
    // those already shown.
    const std::vector<std::vector<std::string>> batches{
        {"Button 10", "LStickX"},
        {"Button 2", "Axis 1", "Button 100"},
        {"Button 9", "Button 1", "Axis 01"},
    };
    // Grows to 2, 5, then 8: no id occurs twice, so the rows shown must equal the ids sent. A
    // repeated id would add no row and the wait would run out.
    std::size_t sent = 0;
    for (const auto& batch : batches) {
        std::vector<ombrixapi::LiveParameterValue> values;
        for (const auto& id : batch) values.push_back({id, 1.0});
        run(plugin.set_live_parameter_values(values));
        sent += batch.size();
        // Without this wait the next batch could go out before the page has shown this one, and
        // its rows might not be inserted among existing ones.
        EXPECT_TRUE(testsupport::wait_until([&] { return browser_->execute(shown_ids).as_array().size() == sent; },
                                            DEADLINE));
    }
    // Digits compare as numbers, giving 2, 9, 10, 100, where plain character order would put
    // Button 10 before Button 2. Axis 01 and Axis 1 hold the same number; Axis 01 comes first
    // although it arrived last.
    EXPECT_EQ(browser_->execute(shown_ids), boost::json::parse(R"(["Axis 01", "Axis 1", "Button 1", "Button 2",
        "Button 9", "Button 10", "Button 100", "LStickX"])"));
}

TEST_F(BrowserFixture, APageOfAnotherOriginCannotOpenTheUpdateChannel) {
    // Another site the user has open: here a page of a second simulated host's view, whose
    // origin differs from the first's by its port. Its 404 page, as the view's own page
    // would let the browser connect nowhere else.
    ChildProcess other(testsupport::utf8(testsupport::program_path("ombrix-stage-sim")),
                       {"--port", "0", "--view", "0"});
    ASSERT_TRUE(other.wait_for_line([](const std::string& line) { return line.starts_with("live view on "); }));
    browser_->navigate("http://127.0.0.1:" +
                       std::to_string(number_from_line(other, R"(^live view on http://127\.0\.0\.1:(\d+)/$)")) +
                       "/elsewhere");
    // The script returns before the socket has settled, so the outcome is kept on window, where a
    // later execute can read it; the script's own variables are out of its reach. An error after a
    // successful open leaves "opened" in place.
    browser_->execute(R"(
        window.outcome = "waiting";
        const socket = new WebSocket(arguments[0]);
        socket.onopen = () => { window.outcome = "opened"; };
        socket.onerror = () => { if (window.outcome === "waiting") window.outcome = "refused"; };)",
                      value(boost::json::string("ws://127.0.0.1:" + std::to_string(view_port_) + "/updates")));
    // A socket that fails for another reason, such as a wrong port, would give "refused" too; the
    // host's line shows that the origin was the cause.
    EXPECT_TRUE(page_shows("return window.outcome", "refused"));
    EXPECT_TRUE(host_->wait_for_exact_line("live view: refused an update channel asked for by a page of another origin"));
}

}  // namespace
