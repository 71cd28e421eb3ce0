#pragma once
// A WebDriver client just large enough for the browser tests: one session of a browser
// that a WebDriver server (chromium-driver) runs, driven over HTTP on loopback. Every
// command blocks until the server answers; a WebDriver error becomes a `std::runtime_error`
// naming the command and the server's message.

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>
#include <string>

namespace testsupport {

class WebDriver {
public:
    /// Starts a session on the WebDriver server at 127.0.0.1:`port` with `capabilities`
    /// (the "alwaysMatch" object).
    WebDriver(std::uint16_t port, boost::json::object capabilities);
    /// Ends the session, which closes the browser.
    ~WebDriver();
    WebDriver(const WebDriver&) = delete;
    WebDriver& operator=(const WebDriver&) = delete;

    void navigate(const std::string& url);
    /// Runs `script` as a function body in the page, with `argument` as arguments[0];
    /// returns what it returns.
    boost::json::value execute(const std::string& script, boost::json::value argument = nullptr);
    /// The id of the first element matching the CSS `selector`.
    std::string find(const std::string& selector);
    /// Clicks the element as a user would (it must be visible and not covered).
    void click(const std::string& element);
    /// The window's contents as PNG bytes.
    std::string screenshot_png();

private:
    boost::json::value command(const std::string& method, const std::string& path, const boost::json::value& body);

    std::uint16_t port_;
    std::string session_;
};

}  // namespace testsupport
