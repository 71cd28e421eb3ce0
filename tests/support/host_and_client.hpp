#pragma once
// A simulated host and a client of it on one io_context, for the simhost suites: the
// host listens on an ephemeral port, the client talks to it over loopback, and `run`
// drives a coroutine of the test to its end.

#include "run_coroutine.hpp"

#include "ombrixapi/ombrix_request.hpp"
#include "simhost/simulated_host.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace simhost_test {

/// Host options whose log goes nowhere, so test output stays readable.
inline simhost::HostOptions quiet_options() {
    simhost::HostOptions options;
    options.log = [](std::string_view) {};
    return options;
}

/// A whole reply {"Type": "Response", "Data": data}, for `Script::raw_reply`.
inline boost::json::object reply_with(boost::json::object data) {
    return {{"Type", "Response"}, {"Data", std::move(data)}};
}

/// A JSON object written as text, for readable expectations.
inline boost::json::object object_from(std::string_view text) { return boost::json::parse(text).as_object(); }

/// The whole text the client writes for a request with this method and Data text.
inline std::string request_text(std::string_view method, std::string_view data_text) {
    return R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": ")" + std::string(method) + R"(", "Data": )" +
           std::string(data_text) + "}";
}

struct HostAndClient {
    explicit HostAndClient(simhost::HostOptions options = quiet_options())
        : host(context.get_executor(), std::move(options)), client(host.port(), "127.0.0.1") {}

    template <typename T>
    T run(boost::asio::awaitable<T> task) {
        return testsupport::run_coroutine(context, std::move(task));
    }

    /// Another client of the same host.
    std::unique_ptr<ombrixapi::OmbrixRequest> new_client() {
        return std::make_unique<ombrixapi::OmbrixRequest>(host.port(), "127.0.0.1");
    }

    const std::string& last_request() const { return host.received().back().text; }

    boost::asio::io_context context;
    simhost::SimulatedHost host;
    ombrixapi::OmbrixRequest client;
};

}  // namespace simhost_test
