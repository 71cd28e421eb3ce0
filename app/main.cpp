// vORivaver: the program entry.

#include "app/connection_setup.hpp"
#include "ombrixapi/log.hpp"

#include <SDL.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <csignal>

int main() {
    // Before SDL starts: keep controller input flowing while the window is in the background.
    SDL_setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);

    boost::asio::io_context context;
    boost::asio::signal_set stop_signals(context, SIGINT, SIGTERM);
    stop_signals.async_wait([&](auto, int) { context.stop(); });

    std::shared_ptr<ombrixapi::OmbrixRequest> client;
    boost::asio::co_spawn(context, vorivaver::connect_ombrix_stage(), [&](std::exception_ptr failure, auto result) {
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                ombrixapi::log_line(std::string("Connection closed. Caught exception. ") + error.what());
            }
        }
        client = std::move(result);
    });
    context.run();
    return 0;
}
