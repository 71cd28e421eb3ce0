// Requests a client library would never write: the simulated host answers each with a
// clear "Error" reply and keeps serving that connection and every other one. A plain
// WebSocket client talks to a host on its own thread.

#include "simhost/simulated_host.hpp"

#include "host_and_client.hpp"

#include "ombrixapi/json_text.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using boost::json::object;
using simhost_test::quiet_options;

// A blocking WebSocket client that sends any text.
class PlainClient {
public:
    explicit PlainClient(std::uint16_t port) {
        asio::ip::tcp::resolver resolver(context_);
        asio::connect(stream_.next_layer(), resolver.resolve("127.0.0.1", std::to_string(port)));
        stream_.handshake("127.0.0.1:" + std::to_string(port), "/");
    }

    object exchange(const std::string& text) { return boost::json::parse(exchange_text(text)).as_object(); }

    std::string exchange_text(const std::string& text) {
        stream_.write(asio::buffer(text));
        boost::beast::flat_buffer buffer;
        stream_.read(buffer);
        return boost::beast::buffers_to_string(buffer.data());
    }

private:
    asio::io_context context_;
    websocket::stream<asio::ip::tcp::socket> stream_{context_};
};

std::string error_type_of(const object& reply) {
    if (reply.at("Type") != "Error") return "no error: " + ombrixapi::to_json_text(reply);
    return std::string(reply.at("Data").at("ErrorType").as_string());
}

TEST(SimHostBadInput, AnswersEveryUnreadableRequestWithAnErrorAndGoesOn) {
    simhost::SimulatedHostThread host(quiet_options());
    PlainClient client(host.port());
    const std::vector<std::pair<std::string, std::string>> cases{
        {"this is not JSON", "InvalidData"},
        {"", "InvalidData"},
        {"[1, 2]", "InvalidData"},
        {"\"GetModels\"", "InvalidData"},
        {R"({"Type": "Request", "Data": {}})", "InvalidMethod"},
        {R"({"Method": 5, "Data": {}})", "InvalidMethod"},
        {R"({"Method": "", "Data": {}})", "InvalidMethod"},
        {R"({"Method": "GetModels"})", "InvalidData"},
        {R"({"Method": "GetModels", "Data": []})", "InvalidData"},
        {R"({"Method": "GetModels", "Data": null})", "InvalidData"},
        {R"({"Method": "NoSuchMethod", "Data": {}})", "InvalidMethod"},
        {R"({"Method": "MoveModel", "Data": {"ModelId": "model-aster", "Absolute": "yes"}})", "InvalidData"},
        {R"({"Method": "MoveModel", "Data": {"ModelId": "model-aster", "PositionX": "left"}})", "InvalidData"},
        {R"({"Method": "AddModel", "Data": {"ModelPath": 5, "SceneId": null}})", "InvalidModelPath"},
        {R"({"Method": "StartMotion", "Data": {"ModelId": null, "MotionPath": "x"}})", "InvalidModelId"},
        {R"({"Method": "StartMotion", "Data": {"ModelId": "model-aster", "MotionPath": ["x"]}})", "InvalidMotionPath"},
        {R"({"Method": "RemoveItem", "Data": {"ItemId": {"Id": "item-star"}}})", "InvalidItemId"},
        {R"({"Method": "AddItem", "Data": {"SceneId": 1, "ItemPath": "items/star.png"}})", "InvalidSceneId"},
        {R"({"Method": "SetPartsColor", "Data": {"ModelId": "model-aster", "PartIds": "Face"}})", "InvalidData"},
        {R"({"Method": "SetModelColor", "Data": {"ModelId": "model-aster", "MultiplyColor": 5}})", "InvalidData"},
        {R"({"Method": "GetMorvelParameterValues", "Data": {"ModelId": "model-aster", "MorvelParameterIds": [1]}})",
         "InvalidData"},
        {R"({"Method": "GetRegisteredModelIcons", "Data": {"ModelPaths": null}})", "InvalidData"},
        {R"({"Method": "DelayTest", "Data": {"Delay": "soon"}})", "InvalidData"},
        {R"({"Method": "DelayTest", "Data": {"Delay": -1}})", "InvalidData"},
        {R"({"Method": "RegisterPlugin", "Data": {"Name": null}})", "InvalidData"},
        {R"({"Method": "EstablishConnection", "Data": {"Name": "vORivaver", "Token": 12}})", "InvalidToken"},
        {R"({"Method": "SetLiveParameterValues", "Data": {"LiveParameterValues": [{"Id": "A"}], "ModelId": null}})",
         "InvalidData"},
        {R"({"Method": "SetLiveParameterValues", "Data": {"LiveParameterValues": [], "ModelId": 3}})", "InvalidModelId"},
    };
    for (const auto& [text, error_type] : cases) {
        const object reply = client.exchange(text);
        EXPECT_EQ(error_type_of(reply), error_type) << text;
        EXPECT_TRUE(reply.at("Data").at("ErrorMessage").is_string()) << text;
    }

    // The same connection and a new one are still served.
    const std::string get_scene = R"({"Method": "GetCurrentSceneId", "Data": {}})";
    EXPECT_EQ(client.exchange(get_scene), simhost_test::object_from(R"({"Type": "Response", "Data": {"SceneId": "scene-main"}})"));
    PlainClient other(host.port());
    EXPECT_EQ(other.exchange(get_scene).at("Type"), "Response");
    EXPECT_EQ(host.call([](simhost::SimulatedHost& h) { return h.received().size(); }), cases.size() + 2);
    EXPECT_EQ(host.call([](simhost::SimulatedHost& h) { return h.received().front().method; }), "");
    EXPECT_EQ(host.call([](simhost::SimulatedHost& h) { return h.received().back().connection; }), 2);
}

// Boost.JSON reads 1e400 as infinity and 0e400 as NaN; the wire cannot carry either.
TEST(SimHostBadInput, NoReplyCarriesANumberThatIsNotFinite) {
    simhost::SimulatedHostThread host(quiet_options());
    PlainClient client(host.port());
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"Method": "SetLiveParameterValues", "Data": {"LiveParameterValues": [{"Id": "A", "Value": 1e400}]}})",
         "InvalidData"},
        {R"({"Method": "SetMorvelParameterValues", "Data": {"ModelId": "model-aster",
            "MorvelParameterValues": [{"Id": "HeadTurn", "Value": 0e400}]}})", "InvalidData"},
        {R"({"Method": "SetModelColor", "Data": {"ModelId": "model-aster", "MultiplyColor": {"R": -1e400}}})",
         "InvalidData"},
        {R"({"Method": "MoveModel", "Data": {"ModelId": "model-aster", "Absolute": false, "PositionX": 1.5e308}})",
         "Response"},
        // The second step would overflow: refused, and the placement stays where it was.
        {R"({"Method": "MoveModel", "Data": {"ModelId": "model-aster", "Absolute": false, "PositionX": 1.5e308}})",
         "InvalidData"},
        {R"({"Method": "MoveModel", "Data": {"ModelId": "model-aster", "Absolute": false, "Scale": 1e200}})", "Response"},
        {R"({"Method": "MoveModel", "Data": {"ModelId": "model-aster", "Absolute": false, "Scale": 1e200}})", "InvalidData"},
    };
    for (const auto& [text, type] : cases) {
        const object reply = client.exchange(text);
        EXPECT_EQ(type == "Response" ? std::string(reply.at("Type").as_string()) : error_type_of(reply), type) << text;
    }
    for (const char* method : {"GetLiveParameterValues", "GetMorvelParameterValues", "GetModels"}) {
        const std::string reply = client.exchange_text(std::string(R"({"Method": ")") + method +
                                                        R"(", "Data": {"ModelId": "model-aster"}})");
        EXPECT_EQ(reply.find("Infinity"), std::string::npos) << reply;
        EXPECT_EQ(reply.find("NaN"), std::string::npos) << reply;
        EXPECT_NO_THROW(boost::json::parse(reply)) << reply;
    }
}

// Requests nest as deeply as the client reads replies: 2048 levels, no more.
TEST(SimHostBadInput, ReadsRequestsNestedAsDeeplyAsTheClientReads) {
    simhost::SimulatedHostThread host(quiet_options());
    PlainClient client(host.port());
    const auto color_nested = [](int depth) {
        // "Data" and "MultiplyColor" are two levels; the envelope is one more.
        const int inner = depth - 3;
        return R"({"Method": "SetModelColor", "Data": {"ModelId": "model-aster", "MultiplyColor": {"R": )" +
               std::string(inner, '[') + std::string(inner, ']') + "}}}";
    };
    EXPECT_EQ(client.exchange(color_nested(100)).at("Type"), "Response");
    EXPECT_EQ(client.exchange(color_nested(2048)).at("Type"), "Response");
    EXPECT_EQ(error_type_of(client.exchange(color_nested(2049))), "InvalidData");
}

TEST(SimHostBadInput, HostThreadPassesFailuresBack) {
    simhost::SimulatedHostThread host(quiet_options());
    EXPECT_THROW(host.call([](simhost::SimulatedHost&) -> int { throw std::runtime_error("from the host thread"); }),
                 std::runtime_error);
    EXPECT_EQ(host.call([](simhost::SimulatedHost& h) { return h.port(); }), host.port());
}

}  // namespace
