// Error replies become typed error kinds with the messages plugin authors see.

#include "ombrixapi/errors.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

namespace {

using boost::json::object;
using boost::json::value;
using namespace ombrixapi;

struct MappingCase {
    std::optional<std::string> error_type;
    object request_data;
    object reply_data;
    std::type_index kind;
    std::string message;
};

std::pair<std::type_index, std::string> raised(const MappingCase& c) {
    const object request{{"oSPlugin", "1.0.1"}, {"Type", "Request"}, {"Method", "StartMotion"}, {"Data", c.request_data}};
    try {
        ErrorManager(c.error_type, request, c.reply_data);
    } catch (const APIError& error) {
        return {typeid(error), error.what()};
    }
    return {typeid(void), "nothing raised"};
}

TEST(ErrorManager, MapsEveryErrorTypeToItsKindAndDetail) {
    const std::string ids = "API Request Error - Invalid ";
    const std::vector<MappingCase> cases = {
        {"InvalidMethod", {}, {}, typeid(InvalidMethod), ids + "Method : StartMotion"},
        {"InvalidToken", {{"Token", "abc"}}, {{"Token", "x"}}, typeid(InvalidToken), ids + "Token"},
        {"InvalidModelId", {{"ModelId", "abc"}}, {}, typeid(InvalidModelId), ids + "Model ID : abc"},
        {"InvalidModelId", {{"ModelId", ""}}, {}, typeid(InvalidModelId), ids + "Model ID"},
        {"InvalidModelId", {}, {{"ModelId", "from-reply"}}, typeid(InvalidModelId), ids + "Model ID"},
        {"InvalidPluginPathError", {{"PluginPath", "/x/y"}}, {}, typeid(InvalidPluginPathError), ids + "Plugin Path : /x/y"},
        {"InvalidData", {{"LiveParameters", value(1)}}, {{"x", 1}}, typeid(InvalidInvalidData),
         "API Request Error: Invalid Data - Parameters must satisfy Min < Max and Min \u2264 Base \u2264 Max."},
        {"InvalidModelPath", {{"ModelPath", "sent"}}, {{"ModelPath", "m/p.json"}}, typeid(InvalidModelPath),
         ids + "Model Path : m/p.json"},
        {"InvalidModelPath", {{"ModelPath", "sent"}}, {}, typeid(InvalidModelPath), ids + "Model Path"},
        {"InvalidItemId", {{"ItemId", "i9"}}, {}, typeid(InvalidItemId), ids + "Item ID : i9"},
        {"InvalidExpressionPath", {{"ExpressionPath", "e.exp"}}, {}, typeid(InvalidExpressionPath),
         ids + "Expression Path : e.exp"},
        {"InvalidMotionPath", {{"MotionPath", "sent.motion"}}, {{"MotionPath", "m.motion"}}, typeid(InvalidMotionPath),
         ids + "Motion Path : m.motion"},
        {"InvalidMotionPath", {{"MotionPath", "sent.motion"}}, {}, typeid(InvalidMotionPath), ids + "Motion Path"},
        {"InvalidItemPath", {{"ItemPath", "it/p"}}, {}, typeid(InvalidItemPath), ids + "Item Path : it/p"},
        {"InvalidSceneId", {{"SceneId", value(7)}}, {}, typeid(InvalidSceneId), ids + "Scene ID : 7"},
        {"SomethingNew", {}, {{"ErrorType", "SomethingNew"}, {"Why", "x"}}, typeid(APIError),
         R"(API Error : {"ErrorType": "SomethingNew", "Why": "x"})"},
        {"invalidtoken", {}, {{"ErrorType", "invalidtoken"}}, typeid(APIError), R"(API Error : {"ErrorType": "invalidtoken"})"},
        {std::nullopt, {}, {}, typeid(APIError), "API Error"},
    };
    for (const auto& c : cases) {
        const auto [kind, message] = raised(c);
        EXPECT_EQ(kind, c.kind) << c.error_type.value_or("(none)");
        EXPECT_EQ(message, c.message) << c.error_type.value_or("(none)");
    }
}

TEST(ErrorKinds, AppendOnlyDetailsThatAreNotEmpty) {
    const std::vector<std::pair<value, std::string>> cases = {
        {nullptr, "API Error"},
        {false, "API Error"},
        {0, "API Error"},
        {0.0, "API Error"},
        {"", "API Error"},
        {boost::json::array{}, "API Error"},
        {object{}, "API Error"},
        {true, "API Error : true"},
        {2.5, "API Error : 2.5"},
        {"text", "API Error : text"},
        {boost::json::array{1, "a"}, R"(API Error : [1, "a"])"},
    };
    for (const auto& [detail, message] : cases) EXPECT_EQ(APIError({}, detail).what(), message);
    EXPECT_STREQ(InvalidToken("custom", "d").what(), "custom : d");
    EXPECT_STREQ(InvalidSceneId().what(), "API Request Error - Invalid Scene ID");
}

TEST(ErrorKinds, HostRefusalsAndTransportFailuresAreSeparateFamilies) {
    EXPECT_FALSE((std::is_base_of_v<APIError, TransportError>));
    EXPECT_FALSE((std::is_base_of_v<TransportError, APIError>));
    EXPECT_TRUE((std::is_base_of_v<TransportError, CleanCloseError>));
    EXPECT_TRUE((std::is_base_of_v<TransportError, NetworkError>));
    EXPECT_TRUE((std::is_base_of_v<TransportError, WebSocketError>));
}

}  // namespace
