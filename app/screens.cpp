#include "screens.hpp"

#include "gamepad/gamepad.hpp"
#include "gamepad/os_config.hpp"
#include "ombrixapi/json_text.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace vorivaver {
namespace {

constexpr int READING_X = 10;
constexpr int LABEL_X = 200;
constexpr int FIRST_ROW_Y = 55;
constexpr int ROW_HEIGHT = 20;

std::string pair_text(const IntPair& pair) {
    return "(" + std::to_string(pair.first) + ", " + std::to_string(pair.second) + ")";
}

// "({N})", and " [Motionable]" after the names of the motion-starting face buttons.
std::string label(std::string_view name, bool mark_motionable) {
    std::string text = "(" + std::string(name) + ")";
    if (mark_motionable && oSConfig::is_motionable(name)) text += " [Motionable]";
    return text;
}

// Draws the rows of the pad screen one under the other.
class Rows {
public:
    explicit Rows(Canvas& screen) : screen_(screen) {}

    void add(const std::string& reading, std::optional<std::string_view> name, bool mark_motionable) {
        const int y = FIRST_ROW_Y + ROW_HEIGHT * count_++;
        screen_.draw_text(reading, READING_X, y);
        if (name) screen_.draw_text(label(*name, mark_motionable), LABEL_X, y);
    }

private:
    Canvas& screen_;
    int count_ = 0;
};

}  // namespace

void showConnectingMessage(Canvas& screen, const RecordedError& error, int host_port) {
    screen.fill_background();
    screen.draw_text("接続中...", 10, 40);
    screen.draw_text("確認事項", 10, 60);
    screen.draw_text("- Ombrix Stage が実行中である", 30, 80);
    screen.draw_text("- Ombrix Stage のプラグイン・ポート番号が " + std::to_string(host_port) +
                         (host_port == HOST_PORT ? " (初期値)" : ""),
                     30, 100);
    screen.draw_text("- Ombrix Stage でこのプラグインを有効にしている", 30, 120);
    if (error) {
        screen.draw_text("Error", 10, 180);
        screen.draw_text(*error, 30, 200);
    }
    screen.present();
}

void showNoGamepadMessage(Canvas& screen) {
    screen.fill_background();
    screen.draw_text("ゲームパッドが見つかりません", 10, 40);
    screen.draw_text("PC にゲームパッドを接続してください", 10, 60);
    screen.present();
}

void showPad(Canvas& screen, const Gamepad& gamepad) {
    const oSConfig::GameControllerConfig& config = gamepad.config;
    screen.fill_background();
    screen.draw_text("名前: " + gamepad.name, 10, 10);
    screen.draw_text("電源: " + gamepad.power, 10, 30);

    Rows rows(screen);
    for (int i = 0; i < static_cast<int>(gamepad.axis.size()); ++i) {
        rows.add("Axis " + std::to_string(i) + ": " + ombrixapi::format_real(gamepad.axis[i]), config.named_axis(i),
                 true);
    }
    for (int i = 0; i < static_cast<int>(gamepad.btns.size()); ++i) {
        rows.add("Button " + std::to_string(i) + ": " + std::to_string(gamepad.btns[i]), config.named_button(i), true);
    }
    for (int i = 0; i < static_cast<int>(gamepad.hats.size()); ++i) {
        rows.add("Hat " + std::to_string(i) + ": " + pair_text(gamepad.hats[i]), config.named_hat(i), false);
    }
    for (int i = 0; i < static_cast<int>(gamepad.balls.size()); ++i) {
        rows.add("Ball " + std::to_string(i) + ": " + pair_text(gamepad.balls[i]), config.named_ball(i), false);
    }
    screen.present();
}

}  // namespace vorivaver
