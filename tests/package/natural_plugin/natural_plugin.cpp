// A plugin in the style its author would write without reading any compiler notes: string
// literals and temporaries as arguments, records with designated initialisers and text
// members, a braced placement, colours written inline, typed views of the replies, and
// the host's refusals caught by kind. Under the sanitizers any call form that frees what it
// never allocated ends the run with a report.
//
//   natural_plugin --port N
// Exits with 0 when every step ran, 1 when one failed (the line says which).

#include <ombrixapi/errors.hpp>
#include <ombrixapi/ombrix_request.hpp>
#include <ombrixapi/timeout.hpp>
#include <ombrixapi/views.hpp>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::chrono_literals;
using boost::asio::awaitable;
using ombrixapi::OmbrixRequest;

std::string suffixed(std::string_view base) { return std::string(base) + " (a name long enough to live on the heap)"; }

awaitable<void> register_and_wait(OmbrixRequest& client) {
    const auto token = co_await ombrixapi::with_timeout(
        client, client.register_plugin("NaturalPlugin", std::string("A ") + "Developer", "1.0"), 2s);
    if (!token) throw std::runtime_error("no token");
    bool enabled = co_await client.establish_connection("NaturalPlugin", *token, std::string("1.0"));
    while (!enabled) {
        const auto change = ombrixapi::enabled_change(co_await ombrixapi::with_timeout(client, client.next_event(), 10s));
        if (change) enabled = change->enabled;
    }
}

awaitable<void> live_parameters(OmbrixRequest& client) {
    const std::vector<ombrixapi::LiveParameter> definitions{
        {.id = suffixed("Wave"), .group = "NaturalPlugin", .base = 0.0, .max = 1.0, .min = -1.0},
        {.id = "Button", .group = std::string("Natural") + "Plugin"},
    };
    co_await client.insert_live_parameters(definitions);
    co_await client.insert_live_parameter("Tilt", -30.0, 30.0, 0.0, "NaturalPlugin");
    co_await client.set_live_parameter_value(suffixed("Wave"), 0.5);
    co_await client.set_live_parameter_value("Button", 1, std::string("model-") + "aster");
    const std::vector<ombrixapi::LiveParameterValue> frame{{.id = "Tilt", .value = 12.5}, {suffixed("Wave"), -0.5}};
    co_await client.set_live_parameter_values(frame);
    // The host keeps other plugins' parameters too.
    const auto inserted = boost::json::value_to<std::vector<ombrixapi::LiveParameter>>(*co_await client.get_live_parameters());
    const auto mine = std::count_if(inserted.begin(), inserted.end(),
                                    [](const ombrixapi::LiveParameter& each) { return each.group == "NaturalPlugin"; });
    if (mine != 3) throw std::runtime_error("the host holds " + std::to_string(mine) + " of the plugin's 3 parameters");
}

awaitable<void> scene(OmbrixRequest& client) {
    const auto scenes = boost::json::value_to<std::vector<ombrixapi::Scene>>(*co_await client.get_scenes());
    for (const auto& each : scenes) {
        for (const auto& model : each.models) {
            co_await client.move_model(model.model_id, {.position_x = 0.25, .delay = 1.0, .interpolation_type = "Linear"});
            co_await client.set_model_color(model.model_id, ombrixapi::object_of("Red", 255, "Green", 128, "Blue", 0),
                                            ombrixapi::object_of("Name", suffixed("screen")));
            co_await client.set_morvel_parameter_value(model.model_id, "EyeOpen", 0.5);
            const auto motions = boost::json::value_to<std::vector<ombrixapi::Motion>>(*co_await client.get_motions(model.model_id));
            if (!motions.empty()) co_await client.start_motion(model.model_id, motions.front().motion_path);
            const auto expressions =
                boost::json::value_to<std::vector<ombrixapi::Expression>>(*co_await client.get_expressions(model.model_id));
            for (const auto& expression : expressions) co_await client.start_expression(model.model_id, expression.expression_path);
            const auto parts = boost::json::value_to<std::vector<ombrixapi::Part>>(*co_await client.get_parts(model.model_id));
            std::cout << "model " << model.model_id << ": " << motions.size() << " motions, " << expressions.size()
                      << " expressions, " << parts.size() << " parts\n";
        }
        for (const auto& item : each.items) {
            co_await client.move_item(item.item_id, ombrixapi::Placement{.absolute = true, .scale = 0.5,
                                                                         .interpolation_type = std::string("Ease") + "Out"});
        }
    }
    const auto registered =
        boost::json::value_to<std::vector<ombrixapi::RegisteredModel>>(*co_await client.get_registered_models());
    if (!registered.empty()) {
        const auto added = co_await client.add_model(registered.front().model_path, scenes.front().scene_id);
        co_await client.remove_model(added->as_string().c_str());
    }
}

awaitable<void> refusals(OmbrixRequest& client) {
    bool refused = false;
    try {
        co_await client.start_motion(suffixed("no such model"), "models/none.motion");
    } catch (const ombrixapi::InvalidModelId& error) {
        refused = std::string(error.what()).find("no such model") != std::string::npos;
    }
    if (!refused) throw std::runtime_error("an unknown model was not refused by name");
    const auto raw = co_await client.send_request("GetMotions", ombrixapi::object_of("ModelId", std::string("model-") + "brio"));
    if (!raw.contains("Motions")) throw std::runtime_error("a raw request got no motions");
}

awaitable<int> run(int port) {
    OmbrixRequest client(port, "127.0.0.1");
    try {
        co_await register_and_wait(client);
        co_await live_parameters(client);
        co_await scene(client);
        co_await refusals(client);
        co_await client.close_connection();
    } catch (const std::exception& failure) {
        std::cerr << "natural_plugin: FAILED: " << failure.what() << '\n';
        co_return 1;
    }
    std::cout << "natural_plugin: done\n";
    co_return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string_view(argv[1]) != "--port") {
        std::cerr << "usage: natural_plugin --port N\n";
        return 2;
    }
    boost::asio::io_context io;
    int status = 1;
    boost::asio::co_spawn(io, run(std::atoi(argv[2])), [&status](std::exception_ptr failure, int result) {
        if (failure) std::rethrow_exception(failure);
        status = result;
    });
    io.run();
    return status;
}
