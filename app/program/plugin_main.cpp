#include "program/plugin_main.hpp"

#include "frame_loop.hpp"
#include "window/status_window.hpp"

#include <boost/asio/this_coro.hpp>

namespace vorivaver {

boost::asio::awaitable<void> main(HostAddress host) {
    // Each step its own statement: GCC 12 destroys a default argument of a call that
    // shares its statement with a co_await twice.
    const auto executor = co_await boost::asio::this_coro::executor;
    StatusWindow window(TextCaching::on, LineRendering::glyph_pieces, host.port);
    FrameLoop loop(executor, window, host);
    co_await loop.run();
}

}  // namespace vorivaver
