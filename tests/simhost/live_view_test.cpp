// The simulated host's live view as a web client meets it: the page and its paths, the
// names it answers to, the update channel refused to other origins, what a page is told as
// plugins act, the enable button, messages it cannot read, a page that reads late, and the
// bounds on what it keeps and on the pages it serves.

#include "host_and_client.hpp"

#include "ombrixapi/errors.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using boost::json::object;
using boost::json::value;
using tcp = asio::ip::tcp;
using namespace simhost_test;
constexpr auto tuple_awaitable = asio::as_tuple(asio::use_awaitable);

// The host's log lines, in a base of its own so that they exist before the host logs.
struct LogLines {
    std::vector<std::string> log_lines;
};

struct ViewHost : LogLines, HostAndClient {
    explicit ViewHost(simhost::EnableMode mode = simhost::EnableMode::immediately)
        : HostAndClient(options_with_view(mode, log_lines)) {}

    static simhost::HostOptions options_with_view(simhost::EnableMode mode, std::vector<std::string>& lines) {
        auto options = quiet_options();
        options.view_port = 0;
        options.enable_mode = mode;
        options.log = [&lines](std::string_view line) { lines.emplace_back(line); };
        return options;
    }

    std::string own_host() const { return "127.0.0.1:" + std::to_string(*host.view_port()); }
    std::string own_origin() const { return "http://" + own_host(); }

    http::response<http::string_body> get(http::verb method, std::string target) { return get(method, target, own_host()); }

    http::response<http::string_body> get(http::verb method, std::string target, std::string host_name) {
        return run([](std::uint16_t port, http::verb verb, std::string path,
                      std::string name) -> asio::awaitable<http::response<http::string_body>> {
            beast::tcp_stream stream(co_await asio::this_coro::executor);
            co_await stream.async_connect(tcp::endpoint(asio::ip::address_v4::loopback(), port), asio::use_awaitable);
            http::request<http::empty_body> request(verb, path, 11);
            if (!name.empty()) request.set(http::field::host, name);
            co_await http::async_write(stream, request, asio::use_awaitable);
            beast::flat_buffer buffer;
            http::response<http::string_body> response;
            co_await http::async_read(stream, buffer, response, asio::use_awaitable);
            co_return response;
        }(*host.view_port(), method, std::move(target), std::move(host_name)));
    }
};

// A page's update channel, with everything it was told merged as the page merges it.
struct Page {
    explicit Page(asio::io_context& context) : socket(context) {}

    /// Opens the channel as a page of `origin` (none when empty) would.
    asio::awaitable<boost::system::error_code> open(std::uint16_t port, std::string origin) {
        return open(port, std::move(origin), std::string());
    }

    /// The same, under the Host name `host_name` (the view's own name when empty).
    asio::awaitable<boost::system::error_code> open(std::uint16_t port, std::string origin, std::string host_name) {
        co_await beast::get_lowest_layer(socket).async_connect(tcp::endpoint(asio::ip::address_v4::loopback(), port),
                                                               asio::use_awaitable);
        socket.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
            if (!origin.empty()) request.set(http::field::origin, origin);
        }));
        if (host_name.empty()) host_name = "127.0.0.1:" + std::to_string(port);
        const std::string target = "/updates";
        auto [error] = co_await socket.async_handshake(host_name, target, tuple_awaitable);
        co_return error;
    }

    asio::awaitable<void> read_update() {
        beast::flat_buffer buffer;
        co_await socket.async_read(buffer, asio::use_awaitable);
        const object update = boost::json::parse(beast::buffers_to_string(buffer.data())).as_object();
        ++updates;
        if (const value* shown = update.if_contains("plugins")) plugins = shown->as_array();
        if (const value* shown = update.if_contains("enabled")) enabled = shown->as_bool();
        if (const value* shown = update.if_contains("leftOut")) left_out = shown->as_object();
        if (const value* shown = update.if_contains("scene")) scene = shown->as_object();
        if (const value* shown = update.if_contains("parameters"))
            for (const auto& parameter : shown->as_array()) {
                const object& fields = parameter.as_object();
                const std::string id(fields.at("id").as_string());
                parameters[id] = fields;
            }
        for (auto [key, list] : {std::pair{"motions", &motions}, std::pair{"requests", &requests}})
            if (const value* shown = update.if_contains(key))
                for (const auto& entry : shown->as_array()) list->push_back(entry.as_object());
    }

    asio::awaitable<void> send(std::string text) {
        co_await socket.async_write(asio::buffer(text), asio::use_awaitable);
    }

    /// Reads updates until `shown()` holds.
    template <typename Predicate>
    asio::awaitable<void> read_until(Predicate shown) {
        while (!shown()) co_await read_update();
    }

    websocket::stream<beast::tcp_stream> socket;
    int updates = 0;
    boost::json::array plugins;
    bool enabled = false;
    object left_out;
    std::map<std::string, object> parameters;
    std::vector<object> motions;
    std::vector<object> requests;
    object scene;
};

// The entry with that id in the page's list of models or items, or null.
const object* shown_in_scene(const Page& page, std::string_view list, const value& id) {
    const value* entries = page.scene.if_contains(list);
    if (!entries) return nullptr;
    for (const auto& entry : entries->as_array())
        if (entry.at("id") == id) return &entry.as_object();
    return nullptr;
}

value current_shown(const Page& page) {
    const value* current = page.scene.if_contains("currentModelId");
    return current ? *current : value();
}

TEST(SimHostLiveView, ServesThePageAtTheRootAndNothingElse) {
    ViewHost setup;
    const auto page = setup.get(http::verb::get, "/");
    EXPECT_EQ(page.result(), http::status::ok);
    EXPECT_EQ(page[http::field::content_type], "text/html; charset=utf-8");
    EXPECT_NE(page.body().find("<title>ombrix-stage-sim live view</title>"), std::string::npos);
    EXPECT_NE(page["Content-Security-Policy"].find("frame-ancestors 'none'"), std::string::npos);
    const auto missing = setup.get(http::verb::get, "/missing");
    for (const auto* response : {&page, &missing}) {
        EXPECT_EQ((*response)["X-Content-Type-Options"], "nosniff");
        EXPECT_EQ((*response)["Referrer-Policy"], "no-referrer");
    }

    const std::vector<std::pair<std::string, http::status>> others{
        {"/index.html", http::status::not_found},
        {"/updates", http::status::not_found},  // without the WebSocket upgrade
        {"/../etc/passwd", http::status::not_found},
    };
    for (const auto& [target, status] : others) EXPECT_EQ(setup.get(http::verb::get, target).result(), status) << target;
    EXPECT_EQ(setup.get(http::verb::post, "/").result(), http::status::method_not_allowed);
}

TEST(SimHostLiveView, AnswersOnlyUnderItsOwnNames) {
    ViewHost setup;
    const std::string port = std::to_string(*setup.host.view_port());
    const std::vector<std::pair<std::string, bool>> names{
        {"127.0.0.1:" + port, true},
        {"localhost:" + port, true},
        {"LocalHost:" + port, true},
        {"[::1]:" + port, true},
        {"rebound.example:" + port, false},  // a DNS name turned to 127.0.0.1
        {"127.0.0.1", false},                // port 80
        {"127.0.0.1:" + std::to_string(setup.host.port()), false},
        {"localhost.:" + port, false},
        {"", false},
    };
    for (const auto& [name, own] : names) {
        EXPECT_EQ(setup.get(http::verb::get, "/", name).result(),
                  own ? http::status::ok : http::status::misdirected_request)
            << "Host \"" << name << "\"";
    }
    // The update channel too, even for a page of its own origin.
    Page page(setup.context);
    EXPECT_TRUE(setup.run(page.open(*setup.host.view_port(), setup.own_origin(), "rebound.example:" + port)));
}

TEST(SimHostLiveView, OpensTheUpdateChannelOnlyToItsOwnOrigin) {
    ViewHost setup;
    const std::uint16_t port = *setup.host.view_port();
    const std::string own_port = ":" + std::to_string(port);
    const std::vector<std::pair<std::string, bool>> origins{
        {"http://127.0.0.1" + own_port, true},
        {"http://localhost" + own_port, true},
        {"http://evil.example", false},
        {"http://evil.example" + own_port, false},
        {"http://127.0.0.1:" + std::to_string(setup.host.port()), false},
        {"https://127.0.0.1" + own_port, false},
        {"null", false},
        {"", false},  // no Origin at all: not a page of ours
    };
    for (const auto& [origin, accepted] : origins) {
        Page page(setup.context);
        const auto error = setup.run(page.open(port, origin));
        EXPECT_EQ(!error, accepted) << "origin \"" << origin << "\": " << error.message();
    }
    EXPECT_EQ(std::count(setup.log_lines.begin(), setup.log_lines.end(),
                         "live view: refused an update channel asked for by a page of another origin"),
              6);
}

TEST(SimHostLiveView, TellsThePageWhatPluginsDo) {
    ViewHost setup;
    Page page(setup.context);
    ASSERT_FALSE(setup.run(page.open(*setup.host.view_port(), setup.own_origin())));
    setup.run(page.read_update());
    EXPECT_TRUE(page.plugins.empty());

    auto& client = setup.client;
    const auto token = setup.run(client.register_plugin("Waver", "Quelfa Inc.", "2.1"));
    setup.run(client.establish_connection("Waver", *token, "2.1"));
    setup.run(client.insert_live_parameter("Tilt", std::int64_t{-30}, std::int64_t{30}, std::int64_t{0}, "Waver"));
    setup.run(client.set_live_parameter_value("Tilt", 15.0));
    setup.run(client.start_motion("model-aster", "models/aster/motions/wave.motion"));
    EXPECT_THROW(setup.run(client.send_request("NoSuchMethod")), ombrixapi::APIError);

    setup.run(page.read_until([&] {
        return page.parameters.contains("Tilt") && page.parameters["Tilt"].at("value") == value(15.0) &&
               !page.motions.empty() && !page.requests.empty() && page.requests.back().at("method") == "NoSuchMethod";
    }));
    EXPECT_EQ(page.parameters["Tilt"], object_from(R"({"id": "Tilt", "value": 15.0, "group": "Waver",
                                                      "min": -30, "max": 30, "base": 0})"));
    EXPECT_EQ(page.plugins, boost::json::parse(R"([{"name": "Waver", "developer": "Quelfa Inc.", "version": "2.1",
                                                     "connected": true}])"));
    EXPECT_TRUE(page.enabled);
    EXPECT_EQ(page.motions.back().at("motionPath"), "models/aster/motions/wave.motion");
    EXPECT_EQ(page.motions.back().at("modelId"), "model-aster");
    EXPECT_EQ(page.requests.back().at("error"), true);
    EXPECT_EQ(page.requests.front().at("method"), "RegisterPlugin");
    EXPECT_EQ(page.requests.front().at("error"), false);

    // The plugin leaves: the page shows it as not connected.
    setup.run(client.close_connection());
    setup.run(page.read_until([&] { return page.plugins.at(0).at("connected") == false; }));
}

TEST(SimHostLiveView, TheEnableButtonActsAsTheUserAndUnreadableMessagesAreIgnored) {
    ViewHost setup(simhost::EnableMode::on_command);
    auto& client = setup.client;
    const auto token = setup.run(client.register_plugin("Waver"));
    EXPECT_FALSE(setup.run(client.establish_connection("Waver", *token)));

    Page page(setup.context);
    ASSERT_FALSE(setup.run(page.open(*setup.host.view_port(), setup.own_origin())));
    for (const char* unreadable : {"enable", "{\"action\": 1}", "{\"action\": \"explode\"}", "[\"enable\"]", "{{{"})
        setup.run(page.send(unreadable));
    setup.run(page.send(R"({"action": "enable"})"));

    const object event = setup.run(client.next_event());
    EXPECT_EQ(event.at("Method"), "NotifyEnabledChanged");
    EXPECT_EQ(event.at("Data"), object_from(R"({"Enabled": true})"));
    EXPECT_EQ(std::count_if(setup.log_lines.begin(), setup.log_lines.end(),
                            [](const std::string& line) { return line.starts_with("live view: ignored a page message"); }),
              5);
    setup.run(page.read_until([&] { return page.enabled; }));

    setup.run(page.send(R"({"action": "disable"})"));
    EXPECT_EQ(setup.run(client.next_event()).at("Data"), object_from(R"({"Enabled": false})"));
}

TEST(SimHostLiveView, TellsThePageWhatEachModelDoesAndTheItemsShown) {
    ViewHost setup;
    Page page(setup.context);
    ASSERT_FALSE(setup.run(page.open(*setup.host.view_port(), setup.own_origin())));
    auto& client = setup.client;
    const std::string smile = "models/aster/expressions/smile.expression";
    setup.run(client.start_expression("model-aster", smile));
    setup.run(client.set_model_color("model-aster", object{{"R", 1.0}, {"G", 0.5}, {"B", 0.0}, {"A", 1.0}},
                                     object{{"Tone", "warm"}}));
    setup.run(client.move_model("model-aster", {.absolute = true, .position_x = 0.25, .scale = 2.0, .rotation = 15.0}));
    const value lantern = *setup.run(client.add_item("scene-backstage", "items/lantern.png"));

    setup.run(page.read_until([&] { return shown_in_scene(page, "items", lantern) != nullptr; }));
    EXPECT_EQ(current_shown(page), "model-aster");
    const object* aster = shown_in_scene(page, "models", value("model-aster"));
    ASSERT_TRUE(aster);
    EXPECT_EQ(*aster, object_from(R"json({"id": "model-aster", "name": "Aster", "path": "models/aster/aster.model",
        "sceneId": "scene-main", "x": 0.25, "y": 0.0, "scale": 2.0, "rotation": 15.0, "motion": null,
        "multiply": "{\"R\": 1.0, \"G\": 0.5, \"B\": 0.0, \"A\": 1.0}", "multiplySwatch": "rgb(255, 128, 0)",
        "screen": "{\"Tone\": \"warm\"}", "screenSwatch": null,
        "expressions": [{"name": "Smile", "path": "models/aster/expressions/smile.expression"}]})json"));
    object expected_lantern = object_from(R"({"name": "Lantern", "type": "Image", "path": "items/lantern.png",
        "sceneId": "scene-backstage", "x": 0.0, "y": 0.0, "scale": 1.0, "rotation": 0.0, "motion": null})");
    expected_lantern["id"] = lantern;
    EXPECT_EQ(*shown_in_scene(page, "items", lantern), expected_lantern);

    // Undone, they go from the page as well.
    setup.run(client.stop_expression("model-aster", smile));
    setup.run(client.set_model_color("model-aster"));
    setup.run(client.remove_item(std::string(lantern.as_string())));
    setup.run(page.read_until([&] { return shown_in_scene(page, "items", lantern) == nullptr; }));
    aster = shown_in_scene(page, "models", value("model-aster"));
    EXPECT_EQ(aster->at("expressions"), boost::json::array{});
    EXPECT_EQ(aster->at("multiply"), nullptr);
    EXPECT_EQ(aster->at("screen"), nullptr);
}

TEST(SimHostLiveView, APageSelectsTheCurrentModel) {
    ViewHost setup;
    Page page(setup.context);
    ASSERT_FALSE(setup.run(page.open(*setup.host.view_port(), setup.own_origin())));
    setup.run(page.send(R"({"action": "select", "modelId": "model-brio"})"));
    setup.run(page.read_until([&] { return current_shown(page) == "model-brio"; }));
    EXPECT_EQ(setup.run(setup.client.get_current_model_id()), value("model-brio"));
    EXPECT_EQ(std::count(setup.log_lines.begin(), setup.log_lines.end(), "model model-brio selected"), 1);

    // A model the host does not show (one removed since the page showed it, say) changes nothing.
    for (const char* refused : {R"({"action": "select"})", R"({"action": "select", "modelId": 7})",
                                R"({"action": "select", "modelId": "model-ghost"})"})
        setup.run(page.send(refused));
    setup.run(page.send(R"({"action": "select", "modelId": "model-aster"})"));
    setup.run(page.read_until([&] { return current_shown(page) == "model-aster"; }));
    const std::string ignored = "live view: ignored a page's choice of a model that is not shown: ";
    for (const std::string detail : {"none", "7", R"("model-ghost")"})
        EXPECT_EQ(std::count(setup.log_lines.begin(), setup.log_lines.end(), ignored + detail), 1) << detail;
}

TEST(SimHostLiveView, ShowsTheFirstModelsAndItemsWithTheirTextsShortened) {
    ViewHost setup;
    Page page(setup.context);
    ASSERT_FALSE(setup.run(page.open(*setup.host.view_port(), setup.own_origin())));
    auto& client = setup.client;
    // A path and a colour as long as a plugin likes.
    const std::string stem(5'000, 'x');
    setup.run(client.register_model(stem + ".model"));
    const value long_named = *setup.run(client.change_model("model-aster", stem + ".model"));
    object huge_colour;
    for (int member = 0; member < 100'000; ++member) huge_colour["M" + std::to_string(member)] = member;
    setup.run(client.set_model_color(std::string(long_named.as_string()), huge_colour));
    for (int model = 0; model < 70; ++model) setup.run(client.add_model("models/cobble/cobble.model", "scene-main"));
    for (int item = 0; item < 300; ++item) setup.run(client.add_item("scene-main", "items/star.png"));

    setup.run(page.read_until([&] { return page.scene.contains("itemsLeftOut") && page.scene.at("itemsLeftOut") == 46; }));
    EXPECT_EQ(page.scene.at("models").as_array().size(), 64u);
    EXPECT_EQ(page.scene.at("modelsLeftOut"), 72 - 64);
    EXPECT_EQ(page.scene.at("items").as_array().size(), 256u);
    const object* first = shown_in_scene(page, "models", long_named);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->at("name"), value(std::string(256, 'x') + "…"));
    EXPECT_EQ(first->at("path"), value(std::string(256, 'x') + "…"));
    std::string colour_text = "{";
    for (int member = 0; colour_text.size() < 256; ++member)
        colour_text += (member > 0 ? ", \"M" : "\"M") + std::to_string(member) + "\": " + std::to_string(member);
    EXPECT_EQ(first->at("multiply"), value(colour_text.substr(0, 256) + "…"));
}

TEST(SimHostLiveView, APageThatReadsLateGetsTheLatestValuesNotABacklog) {
    ViewHost setup;
    Page late(setup.context);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_FALSE(setup.run(late.open(*setup.host.view_port(), setup.own_origin())));

    // The page reads nothing while a plugin sets every value many times.
    constexpr int ROUNDS = 300;
    std::vector<ombrixapi::LiveParameterValue> values;
    for (int id = 0; id < 100; ++id) values.push_back({"P" + std::to_string(id), 0.0});
    for (int round = 1; round <= ROUNDS; ++round) {
        for (auto& parameter : values) parameter.value = double(round);
        setup.run(setup.client.set_live_parameter_values(values));
    }

    // When it reads it gets the latest values, in at most one update per update period
    // since it opened, however many sets came in between.
    setup.run(late.read_until([&] {
        return late.parameters.size() == values.size() &&
               std::all_of(late.parameters.begin(), late.parameters.end(),
                           [](const auto& shown) { return shown.second.at("value") == value(double(ROUNDS)); });
    }));
    const auto periods = (std::chrono::steady_clock::now() - started) / std::chrono::milliseconds(20);
    EXPECT_LE(late.updates, periods + 1);
    EXPECT_LT(late.updates, ROUNDS);
}

// The plugin of that name on the page, or null.
const object* plugin_shown(const Page& page, std::string_view name) {
    for (const auto& plugin : page.plugins)
        if (plugin.at("name").as_string() == name) return &plugin.as_object();
    return nullptr;
}

TEST(SimHostLiveView, KeepsBoundedTextsAndAtMostSoManyIdsAndPlugins) {
    ViewHost setup;
    Page page(setup.context);
    ASSERT_FALSE(setup.run(page.open(*setup.host.view_port(), setup.own_origin())));
    auto& client = setup.client;

    // Texts a plugin chooses are kept to 256 characters; a list or an object shows as its
    // JSON text. A name or an id longer than that is left out: cut short, it could stand for two.
    const std::string long_text(8'000, 'd');
    setup.run(client.send_request("RegisterPlugin", object{{"Name", "Waver"}, {"Developer", long_text},
                                                           {"Version", object{{"Major", long_text}}}}));
    setup.run(client.register_plugin(std::string(257, 'n')));
    const std::string method(1'000, 'M');
    EXPECT_THROW(setup.run(client.send_request(method)), ombrixapi::APIError);
    const std::vector<ombrixapi::LiveParameterValue> long_id{{std::string(257, 'p'), 1.0}, {"P0", 1.0}};
    setup.run(client.set_live_parameter_values(long_id));
    const auto refused_request = [&] {
        return std::find_if(page.requests.begin(), page.requests.end(),
                            [](const object& request) { return request.at("error") == true; });
    };
    setup.run(page.read_until([&] {
        return page.parameters.contains("P0") && refused_request() != page.requests.end() &&
               page.left_out == object_from(R"({"parameters": true, "plugins": true})");
    }));
    EXPECT_EQ(page.parameters.size(), 1u);
    ASSERT_EQ(page.plugins.size(), 1u);
    const object* waver = plugin_shown(page, "Waver");
    ASSERT_TRUE(waver);
    EXPECT_EQ(waver->at("developer"), value(std::string(256, 'd') + "…"));
    const std::string version_text = R"({"Major": ")" + long_text;
    EXPECT_EQ(waver->at("version"), value(version_text.substr(0, 256) + "…"));
    EXPECT_EQ(refused_request()->at("method"), value(std::string(256, 'M') + "…"));

    // At most 4096 ids and 64 plugins: the first ones.
    std::vector<ombrixapi::LiveParameterValue> values;
    for (int id = 1; id < 4'100; ++id) values.push_back({"P" + std::to_string(id), 1.0});
    setup.run(client.set_live_parameter_values(values));
    for (int plugin = 1; plugin < 70; ++plugin) setup.run(client.register_plugin("Plugin " + std::to_string(plugin)));
    setup.run(page.read_until([&] { return page.parameters.size() == 4'096 && page.plugins.size() == 64; }));
    EXPECT_TRUE(page.parameters.contains("P4095"));
    EXPECT_FALSE(page.parameters.contains("P4096"));
    EXPECT_TRUE(plugin_shown(page, "Plugin 63"));
    EXPECT_FALSE(plugin_shown(page, "Plugin 64"));
}

TEST(SimHostLiveView, ServesAtMostEightPagesAtOnce) {
    ViewHost setup;
    const std::uint16_t port = *setup.host.view_port();
    std::vector<std::unique_ptr<Page>> pages;
    for (int open = 0; open < 8; ++open) {
        pages.push_back(std::make_unique<Page>(setup.context));
        ASSERT_FALSE(setup.run(pages.back()->open(port, setup.own_origin()))) << "page " << open + 1;
    }
    for (int refused = 0; refused < 2; ++refused) {
        Page one_too_many(setup.context);
        EXPECT_EQ(setup.run(one_too_many.open(port, setup.own_origin())), websocket::error::upgrade_declined);
    }
    EXPECT_EQ(std::count(setup.log_lines.begin(), setup.log_lines.end(),
                         "live view: refused a page: 8 pages are open, the most it serves"),
              1);

    // A page that goes makes room for another.
    beast::get_lowest_layer(pages.front()->socket).close();
    bool opened = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!opened && std::chrono::steady_clock::now() < give_up) {
        Page another(setup.context);
        opened = !setup.run(another.open(port, setup.own_origin()));
    }
    EXPECT_TRUE(opened);
}

}  // namespace
