// Replies nested as deeply as a host can sensibly send them, and deeper.

#include "client_fixture.hpp"
#include "log_capture.hpp"
#include "ombrixapi/errors.hpp"

#include <boost/json/array.hpp>

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using simhost::Script;
using testsupport::ClientFixture;

using Nesting = ClientFixture;

// A parts tree in which every part holds the next: depth levels of parts.
value parts_tree(int depth) {
    value tree = array{};
    for (int level = depth; level > 0; --level) {
        object part{{"Id", "Part" + std::to_string(level)}, {"Children", std::move(tree)}};
        tree = array{std::move(part)};
    }
    return tree;
}

int depth_of(const value& tree) {
    int depth = 0;
    for (const value* level = &tree; !level->as_array().empty();
         level = &level->as_array().front().as_object().at("Children")) {
        ++depth;
    }
    return depth;
}

TEST_F(Nesting, ReadsAPartsTreeTwoHundredPartsDeep) {
    host.script("GetPartsTree",
                Script::raw_reply(object{{"Type", "Response"}, {"Data", object{{"Children", parts_tree(200)}}}}));
    const auto children = run(client->get_parts_tree("Aster"));
    ASSERT_TRUE(children.has_value());
    EXPECT_EQ(depth_of(*children), 200);
    EXPECT_NO_THROW(run(client->get_connection_status())) << "the connection survives";
}

TEST_F(Nesting, AMessageNestedBeyondTheLimitIsAClearErrorNotACrash) {
    testsupport::LogCapture log;
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    host.script("GetPartsTree", Script::garbage(R"({"Type": "Response", "Data": {"Children": )" + deep + "}}"));
    EXPECT_THROW(run(client->get_parts_tree("Aster")), ombrixapi::WebSocketError);
    EXPECT_TRUE(log.contains("Error in response_handler: message is nested deeper than 2048 levels"));
}

}  // namespace
