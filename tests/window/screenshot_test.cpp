// Screenshots of the three screens in a real X11 window under Xvfb, written into the build
// directory for a person to look at (the Japanese texts in particular); each must hold
// exactly the pixels the window drew. Skipped where Xvfb, xwd or ImageMagick's convert is
// missing.
#include "window/screens.hpp"
#include "child_process.hpp"
#include "test_programs.hpp"
#include "picture.hpp"
#include "virtual_joystick.hpp"
#include "window/status_window.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An X server of the window's size, so that the screen holds exactly the window.
class Xvfb {
public:
    explicit Xvfb(const std::string& program)
        : server_(program, {"-displayfd", "1", "-screen", "0", "400x500x24", "-nolisten", "tcp"}) {
        // Xvfb writes its display number once it accepts clients.
        if (server_.wait_for_line([](const std::string& line) { return !line.empty(); })) {
            display_ = ":" + server_.lines().front();
        }
    }
    ~Xvfb() {
        server_.send_signal(SIGTERM);  // lets it remove its lock file
        server_.wait_for_exit();
    }
    const std::string& display() const { return display_; }

private:
    testsupport::ChildProcess server_;
    std::string display_;
};

class Screenshots : public testing::Test {
protected:
    void SetUp() override {
        const auto xvfb = testsupport::program_on_path("Xvfb");
        if (!xvfb || !testsupport::program_on_path("xwd") || !testsupport::program_on_path("convert")) {
            GTEST_SKIP() << "Xvfb, xwd and ImageMagick's convert are needed for screenshots";
        }
        xvfb_.emplace(*xvfb);
        ASSERT_FALSE(xvfb_->display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", xvfb_->display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

    // Writes the screen as a PNG and checks that it shows what the window drew.
    void capture(const vorivaver::StatusWindow& window, const std::string& file_name) {
        const std::string file = std::string(SCREENSHOT_DIR) + "/" + file_name;
        const std::string rgb_file = file + ".rgb";
        std::filesystem::remove(file);
        const std::string command = "xwd -root -silent -display " + xvfb_->display() + " | convert xwd:- '" + file +
                                    "' && convert '" + file + "' -depth 8 'rgb:" + rgb_file + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(screen_pixels(rgb_file), windowtest::picture_of(window).pixels) << file;
        std::filesystem::remove(rgb_file);
    }

    static std::vector<Uint32> screen_pixels(const std::string& rgb_file) {
        std::ifstream in(rgb_file, std::ios::binary);
        std::vector<Uint32> pixels;
        unsigned char rgb[3];
        while (in.read(reinterpret_cast<char*>(rgb), 3)) {
            pixels.push_back(Uint32(rgb[0]) << 16 | Uint32(rgb[1]) << 8 | rgb[2]);
        }
        return pixels;
    }

    std::optional<Xvfb> xvfb_;
};

TEST_F(Screenshots, OfEachScreen) {
    testsupport::VirtualJoystick pad({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    pad.set_axis(0, -16384);
    pad.set_axis(1, -1);
    pad.set_axis(2, -32768);
    pad.set_button(3, 1);
    pad.set_hat(0, SDL_HAT_LEFTUP);
    vorivaver::StatusWindow window;
    const vorivaver::Gamepad gamepad = pad.gamepad();

    vorivaver::showConnectingMessage(window, "Connection refused");
    capture(window, "status_window_connecting.png");
    vorivaver::showNoGamepadMessage(window);
    capture(window, "status_window_no_gamepad.png");
    vorivaver::showPad(window, gamepad);
    capture(window, "status_window_pad.png");
}

TEST_F(Screenshots, OfEachScreenInEnglish) {
    testsupport::VirtualJoystick pad({.name = "Xbox 360 Controller", .axes = 6, .buttons = 11, .hats = 1});
    pad.set_axis(0, -16384);
    pad.set_button(3, 1);
    vorivaver::StatusWindow window;
    const vorivaver::Gamepad gamepad = pad.gamepad();

    vorivaver::showConnectingMessage(window, "Connection refused", vorivaver::HOST_PORT, vorivaver::Language::en);
    capture(window, "status_window_connecting_en.png");
    vorivaver::showNoGamepadMessage(window, vorivaver::Language::en);
    capture(window, "status_window_no_gamepad_en.png");
    vorivaver::showPad(window, gamepad, vorivaver::Language::en);
    capture(window, "status_window_pad_en.png");
}

}  // namespace
