// Who may connect to the simulated host and how much one connection may cost it: web pages
// are turned away, each listener takes a bounded number of connections, a client that sends
// without reading holds the host to a bounded amount of work, and the requests kept for
// inspection are the latest few.

#include "simhost/simulated_host.hpp"

#include "host_and_client.hpp"
#include "wait_until.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using simhost_test::quiet_options;
using namespace std::chrono_literals;

// The status of the host's answer to a WebSocket upgrade with these extra header fields.
unsigned upgrade_status(std::uint16_t port, const std::vector<std::pair<http::field, std::string>>& fields) {
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    asio::ip::tcp::resolver resolver(context);
    asio::connect(socket, resolver.resolve("127.0.0.1", std::to_string(port)));
    http::request<http::empty_body> request(http::verb::get, "/", 11);
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    request.set(http::field::upgrade, "websocket");
    request.set(http::field::connection, "Upgrade");
    request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    request.set(http::field::sec_websocket_version, "13");
    for (const auto& [field, text] : fields) request.set(field, text);
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return response.result_int();
}

TEST(SimHostConnections, RefusesWebSocketUpgradesFromWebPages) {
    simhost::SimulatedHostThread host(quiet_options());
    EXPECT_EQ(upgrade_status(host.port(), {{http::field::origin, "https://example.com"}}), 403u);
    EXPECT_EQ(upgrade_status(host.port(), {{http::field::origin, "null"}}), 403u);
    EXPECT_EQ(upgrade_status(host.port(), {}), 101u) << "a plugin sends no Origin";
    EXPECT_EQ(host.call([](simhost::SimulatedHost& h) { return h.received().size(); }), 0u);
}

// The host's log lines, from its thread.
class SharedLog {
public:
    std::function<void(std::string_view)> sink() {
        return [this](std::string_view line) {
            const std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        };
    }
    long count(const std::string& line) const {
        const std::lock_guard lock(mutex_);
        return std::count(lines_.begin(), lines_.end(), line);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Whether a new connection to `port` is served: the plugin endpoint completes a WebSocket
// handshake, the live view answers GET /.
bool plugin_endpoint_serves(std::uint16_t port) {
    asio::io_context context;
    websocket::stream<asio::ip::tcp::socket> stream(context);
    beast::error_code error;
    stream.next_layer().connect({asio::ip::address_v4::loopback(), port}, error);
    if (!error) stream.handshake("127.0.0.1:" + std::to_string(port), "/", error);
    return !error;
}

bool view_serves(std::uint16_t port) {
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    beast::error_code error;
    socket.connect({asio::ip::address_v4::loopback(), port}, error);
    http::request<http::empty_body> request(http::verb::get, "/", 11);
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    if (!error) http::write(socket, request, error);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    if (!error) http::read(socket, buffer, response, error);
    return !error && response.result() == http::status::ok;
}

TEST(SimHostConnections, EachListenerTakesAtMostSoManyConnections) {
    struct Listener {
        const char* name;
        std::function<std::uint16_t(simhost::SimulatedHost&)> port;
        std::size_t most;
        std::string refusal;
        std::function<bool(std::uint16_t)> serves;
    };
    const std::vector<Listener> listeners{
        {"plugin endpoint", [](simhost::SimulatedHost& h) { return h.port(); }, 256,
         "refused a connection: 256 connections are open, the most the host takes", plugin_endpoint_serves},
        {"live view", [](simhost::SimulatedHost& h) { return *h.view_port(); }, 32,
         "live view: refused a connection: 32 connections are open, the most it takes", view_serves},
    };
    for (const auto& listener : listeners) {
        SCOPED_TRACE(listener.name);
        SharedLog log;
        auto options = quiet_options();
        options.view_port = 0;
        options.log = log.sink();
        simhost::SimulatedHostThread host(std::move(options));
        const std::uint16_t port = host.call(listener.port);
        asio::io_context context;
        std::vector<std::unique_ptr<asio::ip::tcp::socket>> open;
        for (std::size_t count = 0; count < listener.most; ++count) {
            open.push_back(std::make_unique<asio::ip::tcp::socket>(context));
            open.back()->connect({asio::ip::address_v4::loopback(), port});
        }
        // Connections are accepted in the order they came: these find the listener full.
        for (int refused = 0; refused < 2; ++refused) {
            asio::ip::tcp::socket one_too_many(context);
            one_too_many.connect({asio::ip::address_v4::loopback(), port});
            char byte = 0;
            beast::error_code error;
            one_too_many.read_some(asio::buffer(&byte, 1), error);
            EXPECT_TRUE(error) << "the listener took a connection beyond its most";
        }
        EXPECT_TRUE(testsupport::wait_until([&] { return log.count(listener.refusal) == 1; }));

        // One that ends makes room for another.
        open.front()->close();
        EXPECT_TRUE(testsupport::wait_until([&] { return listener.serves(port); }));
        EXPECT_EQ(log.count(listener.refusal), 1);
    }
}

// A WebSocket client that writes requests one after another and reads replies only when
// told to, all on its own event loop.
class RawClient {
public:
    explicit RawClient(std::uint16_t port) {
        asio::ip::tcp::resolver resolver(context_);
        asio::connect(stream_.next_layer(), resolver.resolve("127.0.0.1", std::to_string(port)));
        stream_.handshake("127.0.0.1:" + std::to_string(port), "/");
    }

    // Writes `count` copies of `text`, each as the last one has left.
    void write(std::string text, int count) {
        text_ = std::move(text);
        unwritten_ = count;
        write_next();
    }

    // Reads `count` replies into `replies()`.
    void read(int count) {
        unread_ = count;
        read_next();
    }

    // Runs the event loop until what was started has finished or failed.
    void run() {
        context_.restart();
        context_.run();
    }

    const std::vector<std::string>& replies() const { return replies_; }

private:
    void write_next() {
        if (unwritten_-- == 0) return;
        stream_.async_write(asio::buffer(text_), [this](beast::error_code error, std::size_t) {
            if (!error) write_next();
        });
    }

    void read_next() {
        if (unread_-- == 0) return;
        stream_.async_read(buffer_, [this](beast::error_code error, std::size_t) {
            if (error) return;
            replies_.push_back(beast::buffers_to_string(buffer_.data()));
            buffer_.consume(buffer_.size());
            read_next();
        });
    }

    asio::io_context context_;
    websocket::stream<asio::ip::tcp::socket> stream_{context_};
    std::string text_;
    int unwritten_ = 0;
    int unread_ = 0;
    beast::flat_buffer buffer_;
    std::vector<std::string> replies_;
};

TEST(SimHostConnections, StopsReadingAClientWhoseRequestsPileUp) {
    simhost::SimulatedHostThread host(quiet_options());
    // The first reply is held back for an hour: every request after it waits its turn.
    host.call([](simhost::SimulatedHost& h) { h.script("", simhost::Script::delayed(1h)); });
    RawClient client(host.port());
    // Small requests: the socket buffers hold them all, so nothing but the host's own
    // limit keeps it from reading every one.
    client.write(R"({"Method": "GetCurrentSceneId", "Data": {}})", 2'000);
    std::thread writer([&] { client.run(); });
    const auto received = [&] { return host.call([](simhost::SimulatedHost& h) { return h.received().size(); }); };
    ASSERT_TRUE(testsupport::wait_until([&] { return received() >= 65; }));
    // Another connection's round trip: by its end the first one's waiting requests have
    // long been readable.
    boost::asio::io_context context;
    ombrixapi::OmbrixRequest other(host.port(), "127.0.0.1");
    testsupport::run_coroutine(context, other.get_current_scene_id());
    EXPECT_LE(received(), 67u) << "the host read on while 64 requests waited";
    host.call([](simhost::SimulatedHost& h) { h.drop_all(); });  // the client's writing fails and ends
    writer.join();
}

TEST(SimHostConnections, AnswersEveryRequestInOrderToAClientThatReadsLate) {
    simhost::SimulatedHostThread host(quiet_options());
    RawClient client(host.port());
    // Far more requests than the host lets wait on one connection, and replies of some
    // kilobytes each; all are written before the client reads.
    const int count = 1'000;
    client.write(R"({"Method": "GetScenes", "Data": {}})", count);
    client.run();
    client.read(count);
    client.run();
    ASSERT_EQ(client.replies().size(), static_cast<std::size_t>(count));
    for (const auto& reply : client.replies()) EXPECT_EQ(boost::json::parse(reply).at("Type"), "Response");
}

TEST(SimHostConnections, KeepsOnlyTheLatestRequestsItWasToldTo) {
    for (const std::size_t kept : {std::size_t{0}, std::size_t{3}}) {
        auto options = quiet_options();
        options.kept_requests = kept;
        simhost_test::HostAndClient setup(options);
        for (int i = 0; i < 5; ++i) setup.run(setup.client.get_current_scene_id());
        setup.run(setup.client.get_models());
        const auto& received = setup.host.received();
        ASSERT_EQ(received.size(), kept);
        if (kept > 0) {
            EXPECT_EQ(received.back().method, "GetModels");
        }
    }
}

}  // namespace
