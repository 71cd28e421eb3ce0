// The plugin endpoint: a listener whose connections become plugin sessions, and the registry
// of those sessions, through which the host sends to one connection or to all.

#include "server.hpp"

#include "listener.hpp"
#include "plugin_session.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/address.hpp>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace simhost::detail {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct Server::Core final : SessionRegistry, std::enable_shared_from_this<Core> {
    Core(asio::any_io_executor session_executor, RequestHandler& request_handler)
        : executor(std::move(session_executor)), requests(&request_handler) {}

    RequestHandler* handler() const override { return requests; }
    void forget(int connection) override { sessions.erase(connection); }

    void start_session(tcp::socket socket, ConnectionSlots::Slot slot) {
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        const int id = ++last_connection;
        auto session = std::make_shared<PluginSession>(std::move(socket), std::move(slot), id, shared_from_this());
        sessions.emplace(id, session);
        asio::co_spawn(executor, PluginSession::run(session), asio::detached);
    }

    asio::any_io_executor executor;
    RequestHandler* requests;  // null once stopped
    std::map<int, std::shared_ptr<PluginSession>> sessions;
    int last_connection = 0;
    std::optional<Listener> listener;  // calls `start_session` until it stops
};

namespace {

template <typename Action>
void for_each_open(const Server::Core& core, Action action) {
    std::vector<std::shared_ptr<PluginSession>> open;
    for (const auto& [id, session] : core.sessions)
        if (session->open()) open.push_back(session);
    for (const auto& session : open) action(*session);
}

}  // namespace

Server::Server(asio::any_io_executor executor, const std::string& address, std::uint16_t port, RequestHandler& handler,
               std::function<void(std::string_view)> log)
    : core_(std::make_shared<Core>(executor, handler)) {
    const tcp::endpoint endpoint(asio::ip::make_address(address), port);
    core_->listener.emplace(
        executor, endpoint, MOST_CONNECTIONS,
        [core = core_.get()](tcp::socket socket, ConnectionSlots::Slot slot) {
            core->start_session(std::move(socket), std::move(slot));
        },
        [log = std::move(log)](std::size_t most) {
            log("refused a connection: " + std::to_string(most) + " connections are open, the most the host takes");
        });
    port_ = core_->listener->port();
}

Server::~Server() { stop(); }

void Server::stop() {
    core_->requests = nullptr;
    core_->listener->stop();
    for (const auto& [id, session] : std::exchange(core_->sessions, {})) session->drop_now();
}

void Server::send(int connection, std::string text) {
    const auto found = core_->sessions.find(connection);
    if (found != core_->sessions.end() && found->second->open()) found->second->push({Outgoing::Kind::text, std::move(text)});
}

void Server::send_to_all(const std::string& text) {
    for_each_open(*core_, [&](PluginSession& session) { session.push({Outgoing::Kind::text, text}); });
}

void Server::close_all() {
    for_each_open(*core_, [](PluginSession& session) { session.push({Outgoing::Kind::close, {}}); });
}

void Server::drop_all() {
    for_each_open(*core_, [](PluginSession& session) { session.drop_now(); });
}

std::size_t Server::open_connections() const {
    std::size_t count = 0;
    for (const auto& [id, session] : core_->sessions) count += session->open() ? 1 : 0;
    return count;
}

}  // namespace simhost::detail
