#include "listener.hpp"

#include "platform/address_use.hpp"
#include "tuple_awaitable.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <optional>

namespace simhost::detail {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// How long the acceptor rests after a failed accept (out of descriptors, say) before it
// tries again, so it does not spin.
constexpr auto ACCEPT_RETRY_PAUSE = std::chrono::milliseconds(50);

}  // namespace

// Shared with the accepting coroutine, which may finish after the listener is gone.
struct Listener::State {
    State(asio::any_io_executor executor, std::size_t most, Accepted handed_over, Full told)
        : acceptor(std::move(executor)), slots(most), accepted(std::move(handed_over)), full(std::move(told)) {}

    tcp::acceptor acceptor;
    ConnectionSlots slots;
    Accepted accepted;  // empty once stopped
    Full full;
};

namespace {

asio::awaitable<void> accept_connections(std::shared_ptr<Listener::State> state) {
    for (;;) {
        auto [error, socket] = co_await state->acceptor.async_accept(tuple_awaitable);
        if (!state->acceptor.is_open() || !state->accepted) co_return;
        if (error) {
            asio::steady_timer rest(state->acceptor.get_executor(), ACCEPT_RETRY_PAUSE);
            co_await rest.async_wait(tuple_awaitable);
            continue;
        }
        std::optional<ConnectionSlots::Slot> slot = state->slots.take();
        if (!slot) {
            // The client sees its connection end at once; the host holds nothing for it.
            boost::system::error_code ignored;
            socket.close(ignored);
            if (state->slots.first_refusal()) state->full(state->slots.most());
            continue;
        }
        state->accepted(std::move(socket), std::move(*slot));
    }
}

}  // namespace

Listener::Listener(asio::any_io_executor executor, const tcp::endpoint& endpoint, std::size_t most_connections,
                   Accepted accepted, Full full)
    : state_(std::make_shared<State>(executor, most_connections, std::move(accepted), std::move(full))) {
    state_->acceptor.open(endpoint.protocol());
    use_address_alone(state_->acceptor);
    state_->acceptor.bind(endpoint);
    state_->acceptor.listen();
    port_ = state_->acceptor.local_endpoint().port();
    asio::co_spawn(executor, accept_connections(state_), asio::detached);
}

Listener::~Listener() { stop(); }

void Listener::stop() {
    state_->accepted = nullptr;
    boost::system::error_code ignored;
    state_->acceptor.close(ignored);
}

}  // namespace simhost::detail
