#pragma once
// A client and a simulated host on one io_context, on an ephemeral loopback port.

#include "ombrixapi/ombrix_request.hpp"
#include "run_coroutine.hpp"
#include "simhost/simulated_host.hpp"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class ClientFixture : public ::testing::Test {
protected:
    explicit ClientFixture(simhost::HostOptions options = {})
        : host(context.get_executor(), std::move(options)), client(make_client()) {}

    std::unique_ptr<ombrixapi::OmbrixRequest> make_client(bool debug = false) {
        return std::make_unique<ombrixapi::OmbrixRequest>(host.port(), "127.0.0.1", debug);
    }

    template <typename T>
    T run(boost::asio::awaitable<T> task) {
        return run_coroutine(context, std::move(task));
    }

    /// The exact text of the last request the host received.
    std::string last_request_text() const { return host.received().empty() ? "" : host.received().back().text; }

    boost::asio::io_context context;
    simhost::SimulatedHost host;
    std::unique_ptr<ombrixapi::OmbrixRequest> client;
};

}  // namespace testsupport
