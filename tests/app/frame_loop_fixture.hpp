#pragma once
// The frame loop in process: the real status window set-up (SDL with the dummy video
// driver), a recording canvas for its screens, the simulated host on an ephemeral port,
// and SDL's virtual joysticks, all on one io_context driven by the test.

#include "data_home.hpp"
#include "frame_loop.hpp"
#include "log_capture.hpp"
#include "recording_canvas.hpp"
#include "run_coroutine.hpp"
#include "virtual_joystick.hpp"
#include "window/status_window.hpp"
#include "simhost/simulated_host.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

class FrameLoopFixture : public ::testing::Test {
protected:
    ~FrameLoopFixture() override { stop_loop(); }

    void start_host(simhost::HostOptions options = {}) { host.emplace(context.get_executor(), std::move(options)); }

    void start_loop(vorivaver::SettingsFile* settings = nullptr) {
        loop = std::make_unique<vorivaver::FrameLoop>(context.get_executor(), screen,
                                                      vorivaver::HostAddress{"127.0.0.1", host->port()}, settings);
        boost::asio::co_spawn(context, loop->run(), [this](std::exception_ptr failure) {
            loop_failure = failure;
            loop_ended = true;
        });
    }

    /// Closes the window as a user would and waits until the loop has returned.
    void stop_loop() {
        if (!loop || loop_ended) return;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        run_until([&] { return loop_ended; });
    }

    template <typename Predicate>
    bool run_until(Predicate done, std::chrono::steady_clock::duration deadline = std::chrono::seconds(20)) {
        return testsupport::run_until(context, done, deadline);
    }

    /// Runs until the loop has inserted its definitions on the current client and sent the
    /// whole state that follows them, and is still there two frames later (a frame ends only
    /// when its sends have been answered): nothing is left in flight.
    bool run_until_bridging() {
        const auto bridging = [&] {
            return loop->parameter_inserted() && loop->host().client() && loop->gamepad() &&
                   values_after_last_insertion().has_value();
        };
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!run_until(bridging) || !run_frames(2)) return false;
            if (bridging()) return true;
        }
        return false;
    }

    /// Runs until the loop has begun `frames` more frames.
    bool run_frames(std::uint64_t frames) {
        const auto target = loop->frames() + frames;
        return run_until([&] { return loop->frames() >= target; });
    }

    /// The "LiveParameterValues" of the first SetLiveParameterValues after the last
    /// InsertLiveParameters, once the host has both.
    std::optional<boost::json::array> values_after_last_insertion() const {
        const auto& received = host->received();
        const auto insertion = std::find_if(received.rbegin(), received.rend(),
                                            [](const auto& request) { return request.method == "InsertLiveParameters"; });
        if (insertion == received.rend()) return std::nullopt;
        const auto first = std::find_if(insertion.base(), received.end(),
                                        [](const auto& request) { return request.method == "SetLiveParameterValues"; });
        if (first == received.end()) return std::nullopt;
        return boost::json::parse(first->text).as_object().at("Data").as_object().at("LiveParameterValues").as_array();
    }

    std::size_t count(const std::string& method) const {
        const auto methods = host->received_methods();
        return static_cast<std::size_t>(std::count(methods.begin(), methods.end(), method));
    }

    /// The "Data" of every request with `method`, in arrival order.
    std::vector<boost::json::object> data_of(const std::string& method) const {
        std::vector<boost::json::object> found;
        for (const auto& request : host->received()) {
            if (request.method == method) found.push_back(boost::json::parse(request.text).as_object().at("Data").as_object());
        }
        return found;
    }

    /// The texts of requests with `method` received after the first `skip` requests.
    std::vector<std::string> texts_after(std::size_t skip, const std::string& method) const {
        std::vector<std::string> found;
        for (std::size_t i = skip; i < host->received().size(); ++i) {
            if (host->received()[i].method == method) found.push_back(host->received()[i].text);
        }
        return found;
    }

    /// A key pressed in the window.
    void press(SDL_Keycode sym, SDL_Scancode scancode) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.windowID = SDL_GetWindowID(window.window());
        key.key.keysym.sym = sym;
        key.key.keysym.scancode = scancode;
        SDL_PushEvent(&key);
    }

    bool screen_shows(const std::string& text, int x, int y) const {
        return std::find(screen.texts.begin(), screen.texts.end(), DrawnText{text, x, y}) != screen.texts.end();
    }

    DataHome data_home;
    LogCapture log;
    vorivaver::StatusWindow window;  // the window set-up: starts SDL as the program does
    boost::asio::io_context context;
    std::optional<simhost::SimulatedHost> host;
    RecordingCanvas screen;
    std::unique_ptr<vorivaver::FrameLoop> loop;
    bool loop_ended = false;
    std::exception_ptr loop_failure;
};

}  // namespace testsupport
