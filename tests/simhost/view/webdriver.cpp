/*
 * Turns each call into one HTTP request to a WebDriver server on loopback and hands back the
 * "value" member of its JSON reply. The constructor must get a session id first, as the other
 * calls put it into their paths; the destructor deletes that session. Every request goes through
 * command, which opens a fresh connection, so the port and the session id are the only state that
 * calls share. Elements are known by the ids that find returns and click takes.
 */
#include "webdriver.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <array>
#include <stdexcept>

namespace testsupport {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::json::object;
using boost::json::value;

namespace {

// Collects 6 bits a letter and gives out a byte once 8 are held. For "TQ==", 19 and 16 make 1232
// in 12 bits; 1232 >> 4 is 77, the letter M, and the 4 bits left over are dropped.
std::string base64_decoded(std::string_view text) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char letter : text) {
        const auto index = alphabet.find(letter);
        if (index == std::string_view::npos) continue;  // padding and line breaks
        bits = (bits << 6) | static_cast<std::uint32_t>(index);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<char>((bits >> held) & 0xFF));
        }
    }
    return bytes;
}

}  // namespace

WebDriver::WebDriver(std::uint16_t port, object capabilities) : port_(port) {
    const value reply =
        command("POST", "/session", object{{"capabilities", object{{"alwaysMatch", std::move(capabilities)}}}});
    session_ = std::string(reply.at("sessionId").as_string());
}

WebDriver::~WebDriver() {
    try {
        // An exception leaving a destructor would end the whole test program, so it must be caught
        // here.
        command("DELETE", "/session/" + session_, nullptr);
    } catch (const std::exception&) {
        // The server or browser is gone already; nothing is left to close.
    }
}

void WebDriver::navigate(const std::string& url) { command("POST", "/session/" + session_ + "/url", object{{"url", url}}); }

value WebDriver::execute(const std::string& script, value argument) {
    return command("POST", "/session/" + session_ + "/execute/sync",
                   object{{"script", script}, {"args", boost::json::array{std::move(argument)}}});
}

std::string WebDriver::find(const std::string& selector) {
    // No match is an error reply, so this throws rather than returning an empty id.
    const value element = command("POST", "/session/" + session_ + "/element",
                                  object{{"using", "css selector"}, {"value", selector}});
    // The W3C name of the key that holds an element's id.
    return std::string(element.at("element-6066-11e4-a52e-4f735466cecf").as_string());
}

void WebDriver::click(const std::string& element) {
    // The protocol wants a JSON object as the body of a POST, even an empty one.
    command("POST", "/session/" + session_ + "/element/" + element + "/click", object{});
}

std::string WebDriver::screenshot_png() {
    return base64_decoded(command("GET", "/session/" + session_ + "/screenshot", nullptr).as_string());
}

value WebDriver::command(const std::string& method, const std::string& path, const value& body) {
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    socket.connect({asio::ip::address_v4::loopback(), port_});
    http::request<http::string_body> request(http::string_to_verb(method), path, 11);
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
    if (!body.is_null()) {
        request.set(http::field::content_type, "application/json");
        request.body() = boost::json::serialize(body);
    }
    // Sets Content-Length from the body, so it must come after the body is filled in.
    request.prepare_payload();
    http::write(socket, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    const value reply = boost::json::parse(response.body());
    const value& result = reply.as_object().at("value");
    if (response.result() != http::status::ok) {
        // A failure carries its text in the "message" member; when that is absent, the raw body is
        // reported.
        const object* failure = result.if_object();
        const value* message = failure ? failure->if_contains("message") : nullptr;
        throw std::runtime_error("WebDriver " + method + " " + path + " failed: " +
                                 (message ? std::string(message->as_string()) : response.body()));
    }
    return result;
}

}  // namespace testsupport
