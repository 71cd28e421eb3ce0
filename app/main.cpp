// vORivaver: the program entry. No arguments, no settings: the frame loop runs until the
// window is closed (or SIGINT/SIGTERM, which SDL turns into the same quit event).

#include "frame_loop.hpp"
#include "ombrixapi/log.hpp"

#include <SDL.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

int main() {
    // Before SDL starts: keep controller input flowing while the window is in the background.
    SDL_setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);

    boost::asio::io_context context;
    std::exception_ptr failure;
    boost::asio::co_spawn(context, vorivaver::main(), [&](std::exception_ptr error) {
        failure = error;
        context.stop();  // the other tasks are abandoned: nothing more is sent or written
    });
    context.run();

    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            ombrixapi::log_line(std::string("vORivaver cannot run: ") + error.what());
        }
        return 1;
    }
    return 0;
}
