// Each family of operations called as a plugin author writes it, inside coroutines:
// literals, temporaries, default arguments, a braced Placement with a text, object_of,
// and an operation awaited after what it was given is gone. Under AddressSanitizer (the
// sanitizer run of the suite) a call form that GCC 12 mishandles fails here; the request
// texts show that every argument arrived.

#include "client_fixture.hpp"
#include "ombrixapi/errors.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/parse.hpp>

#include <string>
#include <vector>

namespace {

using boost::asio::awaitable;
using ombrixapi::OmbrixRequest;
using testsupport::ClientFixture;

using NaturalCalls = ClientFixture;

// "Wave" becomes 48 characters, past the buffer that common standard libraries keep inside a
// std::string. The text therefore lies on the heap, where AddressSanitizer notices a read after it
// was freed.
std::string name_of(const std::string& stem) { return stem + std::string(20, '_') + "long enough for the heap"; }

TEST_F(NaturalCalls, RegistrationAndLiveParameters) {
    run([&]() -> awaitable<void> {
        // The token comes back in a wrapper and is dereferenced for the next call, so registration
        // has to come first.
        const auto token = co_await client->register_plugin("MyPlugin", std::string("Me, ") + "the developer", "1.0");
        EXPECT_TRUE(co_await client->establish_connection("MyPlugin", *token, std::string("1.") + "0"));
        co_await client->insert_live_parameter(name_of("Wave"), -1.0, 1.0, 0.0, "MyPlugin");
        co_await client->set_live_parameter_value(name_of("Wave"), 0.5);
        co_await client->set_live_parameter_value("Button 0", 1, std::string("model-") + "aster");
        // The named vector outlives the await below. It mixes a double with an integer, and a
        // designated initializer with a plain one.
        const std::vector<ombrixapi::LiveParameterValue> values{{.id = name_of("Wave"), .value = -0.25}, {"Button 0", 0}};
        co_await client->set_live_parameter_values(values);
    }());
    // Each call above sends one request, so index 2 is the insertion, and adding or moving a call
    // shifts the indices. The call gives -1.0, 1.0, 0.0 as minimum, maximum and base, while the
    // text has Base, Max, Min; swapped arguments would show here.
    EXPECT_EQ(host.received()[2].text,
              R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "InsertLiveParameters", "Data": {"LiveParameters": [)"
              R"({"Id": "Wave____________________long enough for the heap", "Group": "MyPlugin", "Base": 0.0, "Max": 1.0, )"
              R"("Min": -1.0, "Repeat": false}]}})");
    // The integer 1 stays 1 in the text, and the model id joined from two strings arrives whole.
    EXPECT_EQ(host.received()[4].text,
              R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "SetLiveParameterValues", "Data": {)"
              R"("LiveParameterValues": [{"Id": "Button 0", "Value": 1}], "ModelId": "model-aster"}})");
    // The name was set to 0.5 first and to -0.25 by the list, so the later write is the one that
    // counts.
    EXPECT_EQ(host.live_parameter_values().at(name_of("Wave")), -0.25);
}

TEST_F(NaturalCalls, ModelsItemsAndScenes) {
    run([&]() -> awaitable<void> {
        // Fields left out of the braces are written as null, except Absolute, which is written as
        // false.
        co_await client->move_model("model-aster", {.position_x = 0.5, .delay = 1.0, .interpolation_type = "Linear"});
        co_await client->move_item(std::string("item-") + "mascot",
                                   ombrixapi::Placement{.absolute = true, .scale = 2.0,
                                                        .interpolation_type = std::string("Ease") + "InOut"});
        // The new model's id comes back as a JSON value. The pointer handed to remove_model points
        // into `added`, which lives until the coroutine ends.
        const auto added = co_await client->add_model(std::string("models/brio/") + "brio.model", "scene-backstage");
        co_await client->remove_model(added->as_string().c_str());
    }());
    EXPECT_EQ(host.received()[0].text,
              R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "MoveModel", "Data": {"ModelId": "model-aster", )"
              R"("Absolute": false, "PositionX": 0.5, "PositionY": null, "Scale": null, "Rotation": null, "Delay": 1.0, )"
              R"("InterpolationType": "Linear"}})");
    EXPECT_EQ(host.received()[1].text,
              R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "MoveItem", "Data": {"ItemId": "item-mascot", )"
              R"("Absolute": true, "PositionX": null, "PositionY": null, "Scale": 2.0, "Rotation": null, "Delay": null, )"
              R"("InterpolationType": "EaseInOut"}})");
}

TEST_F(NaturalCalls, ModelParametersMotionsAndExpressions) {
    run([&]() -> awaitable<void> {
        // Read back two statements later, so the 0.5 expected there proves both the write and the
        // read.
        co_await client->set_morvel_parameter_value("model-aster", std::string("Eye") + "Open", 0.5);
        const std::vector<std::string> ids{"EyeOpen"};
        const auto values = co_await client->get_morvel_parameter_values("model-aster", ids);
        EXPECT_EQ(values, boost::json::parse(R"([{"Id": "EyeOpen", "Value": 0.5}])"));
        co_await client->start_motion("model-aster", std::string("models/aster/motions/") + "wave.motion");
        co_await client->start_expression(std::string("model-") + "aster", "models/aster/expressions/smile.expression");
        co_await client->stop_all_expressions("model-aster");
    }());
    // Must stop the test when it fails, since front() on an empty list is undefined. The size of 1
    // also shows that the expression was not counted as a motion.
    ASSERT_EQ(host.started_motions().size(), 1u);
    EXPECT_EQ(host.started_motions().front().motion_path, "models/aster/motions/wave.motion");
}

TEST_F(NaturalCalls, ColoursStructureAndRawRequests) {
    run([&]() -> awaitable<void> {
        // object_of takes keys and values in turn, and mixes numbers and text in one object; the
        // text checked below shows their order kept and 255 still an integer.
        co_await client->set_model_color("model-aster", ombrixapi::object_of("Red", 255, "Green", 128, "Blue", 0),
                                         ombrixapi::object_of("Red", 0, "Name", std::string("a long colour name ") + "here"));
        const std::vector<std::string> parts{"Face"};
        co_await client->set_parts_color("model-aster", parts, nullptr, ombrixapi::object_of("Blue", 1.0));
        const auto drawables = co_await client->get_drawables(std::string("model-") + "aster");
        EXPECT_EQ(drawables.size(), 4u);
        // send_request gives the whole Data object, so the list has to be taken out by its key;
        // at() throws if the key is absent.
        const auto motions = co_await client->send_request("GetMotions", ombrixapi::object_of("ModelId", std::string("model-") + "brio"));
        EXPECT_EQ(motions.at("Motions").as_array().size(), 3u);
    }());
    // Only the first request is checked by its text; the two queries above are checked by the
    // sizes of what they return.
    EXPECT_EQ(host.received()[0].text,
              R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": "SetModelColor", "Data": {"ModelId": "model-aster", )"
              R"("MultiplyColor": {"Red": 255, "Green": 128, "Blue": 0}, "ScreenColor": {"Red": 0, "Name": "a long colour name here"}}})");
}

TEST_F(NaturalCalls, AnOperationOwnsWhatItWasGivenUntilItIsAwaited) {
    run([&]() -> awaitable<void> {
        // This lambda is called at once and is no coroutine: it returns the awaitable, and its two
        // strings are destroyed before the operation starts.
        auto later = [&] {
            const std::string model = std::string("model-") + "aster";
            std::string path = name_of("models/aster/motions/wave.motion");
            // Cuts the name back to the 32 characters of the real path. Shrinking does not move
            // the text, and 32 characters are too many for the usual inline buffer, so the path is
            // on the heap when it is freed.
            path.resize(std::string("models/aster/motions/wave.motion").size());
            return client->start_motion(model, path);  // both strings are gone when it runs
        }();
        // An awaitable can be moved but not copied, so a named one has to be moved into co_await.
        co_await std::move(later);
    }());
    ASSERT_EQ(host.started_motions().size(), 1u);
    EXPECT_EQ(host.started_motions().front().motion_path, "models/aster/motions/wave.motion");
}

}  // namespace
