// What frame_loop_bench sets the real program against, in a process of its own as the
// program runs: the least a frame of the design can do.
//   bare_frame_loop                  the floor: an SDL window that takes its events and
//                                    pauses 10 ms, frame after frame
//   bare_frame_loop --exchange PORT  the limit: the same loop that also makes a moving
//                                    frame's exchange with the host on PORT, one pre-written
//                                    SetLiveParameterValues of 12 values sent over plain
//                                    Beast and its reply awaited
// The frames are counted in the file named by VORIVAVER_BENCH_FRAMES (frame_counter.hpp).
// SIGTERM ends it, as it ends the program: SDL makes it a quit event.

#include "frame_counter.hpp"

#include <SDL.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using namespace std::chrono_literals;

constexpr auto PAUSE = 10ms;

// The ids an Xbox pad's six axes go by, generic and named, as a moving frame sends them.
constexpr std::string_view IDS[] = {"Axis 0", "LStickX", "Axis 1", "LStickY", "Axis 2", "LTrigger",
                                    "Axis 3", "RStickX", "Axis 4", "RStickY", "Axis 5", "RTrigger"};

std::string request(std::string_view method, std::string_view data) {
    return R"({"oSPlugin": "1.0.1", "Type": "Request", "Method": ")" + std::string(method) + R"(", "Data": )" +
           std::string(data) + "}";
}

std::string definitions() {
    std::string list;
    for (std::string_view id : IDS) {
        if (!list.empty()) list += ", ";
        list += R"({"Id": ")" + std::string(id) + R"(", "Group": "vORivaver", "Base": 0.0, "Max": 1.0, "Min": -1.0, )"
                R"("Repeat": false})";
    }
    return request("InsertLiveParameters", R"({"LiveParameters": [)" + list + "]}");
}

std::string changes() {
    std::string list;
    for (std::string_view id : IDS) {
        if (!list.empty()) list += ", ";
        list += R"({"Id": ")" + std::string(id) + R"(", "Value": -0.30517578125093134})";
    }
    return request("SetLiveParameterValues", R"({"LiveParameterValues": [)" + list + R"(], "ModelId": null})");
}

void check(const boost::system::error_code& error, const char* step) {
    if (error) throw std::runtime_error(std::string(step) + " failed: " + error.message());
}

void check_sdl(bool succeeded, const char* step) {
    if (!succeeded) throw std::runtime_error(std::string(step) + " failed: " + SDL_GetError());
}

// One WebSocket connection to the host, used synchronously: each exchange writes a request
// and reads its reply.
class Exchange {
public:
    explicit Exchange(std::uint16_t port) : stream_(context_) {
        boost::system::error_code error;
        asio::ip::tcp::resolver resolver(context_);
        const auto endpoints = resolver.resolve("127.0.0.1", std::to_string(port), error);
        check(error, "resolve");
        asio::connect(stream_.next_layer(), endpoints, error);
        check(error, "connect");
        stream_.next_layer().set_option(asio::ip::tcp::no_delay(true), error);
        check(error, "set_option(no_delay)");
        stream_.handshake("127.0.0.1:" + std::to_string(port), "/", error);
        check(error, "handshake");
        stream_.text(true);
        send(definitions_);
    }

    void send_changes() { send(changes_); }

private:
    // The host sends events only to established plugins, so the next message is the reply.
    void send(const std::string& text) {
        boost::system::error_code error;
        stream_.write(asio::buffer(text), error);
        check(error, "write");
        reply_.clear();
        stream_.read(reply_, error);
        check(error, "read");
        const std::string_view reply(static_cast<const char*>(reply_.cdata().data()), reply_.size());
        if (reply.find(R"("Type": "Response")") == std::string_view::npos)
            throw std::runtime_error("the host refused a request: " + std::string(reply));
    }

    asio::io_context context_;
    beast::websocket::stream<asio::ip::tcp::socket> stream_;
    beast::flat_buffer reply_;
    const std::string definitions_ = definitions();
    const std::string changes_ = changes();
};

std::optional<std::uint16_t> exchange_port(int argc, char** argv) {
    if (argc == 1) return std::nullopt;
    if (argc == 3 && std::string_view(argv[1]) == "--exchange") return static_cast<std::uint16_t>(std::stoi(argv[2]));
    throw std::runtime_error("usage: bare_frame_loop [--exchange PORT]");
}

void run(int argc, char** argv) {
    const auto port = exchange_port(argc, argv);
    const char* counter_file = std::getenv(bench::FRAME_COUNTER_VARIABLE);
    if (!counter_file) throw std::runtime_error(std::string(bench::FRAME_COUNTER_VARIABLE) + " is not set");
    bench::FrameCounter frames(counter_file);
    check_sdl(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0, "SDL_Init");
    // A window as the program's: its own framebuffer, no OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("bare frame loop", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 400, 500,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    check_sdl(window != nullptr, "SDL_CreateWindow");
    check_sdl(SDL_GetWindowSurface(window) != nullptr, "SDL_GetWindowSurface");
    check_sdl(SDL_UpdateWindowSurface(window) == 0, "SDL_UpdateWindowSurface");
    std::unique_ptr<Exchange> exchange;
    if (port) exchange = std::make_unique<Exchange>(*port);
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                SDL_DestroyWindow(window);
                SDL_Quit();
                return;
            }
        }
        std::this_thread::sleep_for(PAUSE);
        if (exchange) exchange->send_changes();
        frames.add_frame();
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bare_frame_loop: %s\n", error.what());
        return 1;
    }
    return 0;
}
