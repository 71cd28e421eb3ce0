// Calls that GCC 12 cannot compile, or would compile into a crash, inside a co_await
// statement. Each one must be refused by the library with a message that names the rule
// ("use of deleted function ... ombrixapi::gcc12::NameBracedArgumentsBeforeCoAwait"),
// never reach "array used as initializer". consumer_test.sh compiles this file and
// counts one such error per REFUSED line.

#include <ombrixapi/ombrix_request.hpp>

#include <string>

using boost::asio::awaitable;
using ombrixapi::OmbrixRequest;

awaitable<void> live_values(OmbrixRequest& client) {
    co_await client.set_live_parameter_values({{"MyWave", 0.5}});  // REFUSED
}
awaitable<void> live_definitions(OmbrixRequest& client) {
    co_await client.insert_live_parameters({{.id = "MyWave", .group = "Mine", .max = 1.0, .min = -1.0}});  // REFUSED
}
awaitable<void> model_colour(OmbrixRequest& client) {
    co_await client.set_model_color("model-aster", {{"Red", 255}, {"Green", 128}}, {{"Red", 0}});  // REFUSED
}
awaitable<void> part_colour(OmbrixRequest& client) {
    co_await client.set_parts_color("model-aster", {"Face"}, {{"Red", 255}});  // REFUSED
}
awaitable<void> icons(OmbrixRequest& client) {
    co_await client.get_registered_model_icons({"models/aster/aster.model"});  // REFUSED
}
awaitable<void> model_values(OmbrixRequest& client) {
    co_await client.set_morvel_parameter_values("model-aster", {{"EyeOpen", 0.5}});  // REFUSED
}
awaitable<void> raw_request(OmbrixRequest& client) {
    co_await client.send_request("GetMotions", {{"ModelId", "model-aster"}});  // REFUSED
}
