#include "program/event_loop.hpp"

#include <boost/asio/co_spawn.hpp>

namespace vorivaver {

std::exception_ptr run_to_end(boost::asio::io_context& context, boost::asio::awaitable<void> task) {
    std::exception_ptr failure;
    boost::asio::co_spawn(context, std::move(task), [&](std::exception_ptr error) {
        failure = error;
        context.stop();
    });
    try {
        context.run();
    } catch (...) {
        failure = std::current_exception();
    }
    return failure;
}

}  // namespace vorivaver
