#include "window/screens.hpp"

#include "window/screen_texts.hpp"

#include "bounded_text.hpp"

#include "gamepad/gamepad.hpp"
#include "gamepad/os_config.hpp"
#include "ombrixapi/json_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vorivaver {
namespace {

constexpr int READING_X = 10;
constexpr int LABEL_X = 200;
constexpr int FIRST_ROW_Y = 55;
constexpr int ROW_HEIGHT = 20;
constexpr int ROWS_PER_COLUMN = (SCREEN_HEIGHT - FIRST_ROW_Y) / ROW_HEIGHT;

void append_integer(std::string& text, long long value) {
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Three decimals, enough to watch a reading move; a value that rounds to zero reads "0.000".
void append_fixed(std::string& text, double value) {
    constexpr double SHOWN_ZERO = 0.0005;
    if (std::fabs(value) < SHOWN_ZERO) value = 0.0;
    char digits[32];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 3).ptr);
}

std::string_view state_word(BindingStatus::State state) {
    switch (state) {
    case BindingStatus::State::on: return "on";
    case BindingStatus::State::off: return "off";
    case BindingStatus::State::idle: return "idle";
    case BindingStatus::State::refused: return "refused";
    }
    return {};
}

// "({first}, {second})".
void append_pair(std::string& text, const IntPair& pair) {
    text += '(';
    append_integer(text, pair.first);
    text += ", ";
    append_integer(text, pair.second);
    text += ')';
}

// Draws the rows of the pad screen one under the other. Every text is built in one buffer
// that lasts the whole screen, so a screen drawn at every frame allocates almost nothing.
class Rows {
public:
    explicit Rows(Canvas& screen) : screen_(screen) { text_.reserve(64); }

    /// Starts the next row's reading, "{kind} {index}: ", for the caller to finish.
    std::string& reading(std::string_view kind, int index) {
        text_.assign(kind);
        text_ += ' ';
        append_integer(text_, index);
        text_ += ": ";
        return text_;
    }

    /// Draws the reading, then the label "({name})" when the input has a name, with
    /// " [Motionable]" after the names of the motion-starting face buttons.
    void add(std::optional<std::string_view> name, bool mark_motionable) {
        const int y = FIRST_ROW_Y + ROW_HEIGHT * count_++;
        screen_.draw_text(text_, READING_X, y);
        if (!name) return;
        text_.assign("(");
        text_ += *name;
        text_ += ')';
        if (mark_motionable && oSConfig::is_motionable(*name)) text_ += " [Motionable]";
        screen_.draw_text(text_, LABEL_X, y);
    }

private:
    Canvas& screen_;
    int count_ = 0;
    std::string text_;
};

// One row per binding across the page from `first_row`, as many as fit; the last row that
// fits counts those left out.
void draw_bindings(Canvas& screen, const std::vector<BindingStatus>& bindings, int first_row) {
    constexpr std::size_t ROW_CHARACTERS = 56;  // what the page's width holds
    const int rows = ROWS_PER_COLUMN - first_row;
    const int count = static_cast<int>(bindings.size());
    for (int i = 0; i < count && i < rows; ++i) {
        const int y = FIRST_ROW_Y + ROW_HEIGHT * (first_row + i);
        if (i == rows - 1 && count > rows) {
            screen.draw_text("+" + std::to_string(count - i) + " more bindings", READING_X, y);
            break;
        }
        const BindingStatus& binding = bindings[static_cast<std::size_t>(i)];
        std::string text = binding.name + ": " + std::string(state_word(binding.state));
        if (!binding.detail.empty()) text += " - " + binding.detail;
        screen.draw_text(shortened(text, ROW_CHARACTERS), READING_X, y);
    }
}

}  // namespace

void showConnectingMessage(Canvas& screen, const RecordedError& error, int host_port, Language language) {
    const ScreenTexts& texts = screen_texts(language);
    screen.fill_background();
    screen.draw_text(texts.connecting, 10, 40);
    screen.draw_text(texts.things_to_check, 10, 60);
    screen.draw_text(texts.host_running, 30, 80);
    screen.draw_text(std::string(texts.port_before) + std::to_string(host_port) +
                         std::string(host_port == HOST_PORT ? texts.initial_value : ""),
                     30, 100);
    screen.draw_text(texts.plugin_enabled, 30, 120);
    if (error) {
        screen.draw_text(texts.error, 10, 180);
        screen.draw_text(*error, 30, 200);
    }
    screen.present();
}

void showNoGamepadMessage(Canvas& screen, Language language) {
    const ScreenTexts& texts = screen_texts(language);
    screen.fill_background();
    screen.draw_text(texts.no_gamepad, 10, 40);
    screen.draw_text(texts.connect_gamepad, 10, 60);
    screen.present();
}

void showPad(Canvas& screen, const Gamepad& gamepad, Language language, bool more_values) {
    const ScreenTexts& texts = screen_texts(language);
    const oSConfig::GameControllerConfig& config = gamepad.config;
    screen.fill_background();
    screen.draw_text(std::string(texts.name) + gamepad.name, 10, 10);
    screen.draw_text(std::string(texts.power) + gamepad.power, 10, 30);
    if (more_values) screen.draw_text(texts.more_values_key, LABEL_X, 30);

    Rows rows(screen);
    for (int i = 0; i < static_cast<int>(gamepad.axis.size()); ++i) {
        rows.reading("Axis", i) += ombrixapi::format_real(gamepad.axis[i]);
        rows.add(config.named_axis(i), true);
    }
    for (int i = 0; i < static_cast<int>(gamepad.btns.size()); ++i) {
        append_integer(rows.reading("Button", i), gamepad.btns[i]);
        rows.add(config.named_button(i), true);
    }
    for (int i = 0; i < static_cast<int>(gamepad.hats.size()); ++i) {
        append_pair(rows.reading("Hat", i), gamepad.hats[i]);
        rows.add(config.named_hat(i), false);
    }
    for (int i = 0; i < static_cast<int>(gamepad.balls.size()); ++i) {
        append_pair(rows.reading("Ball", i), gamepad.balls[i]);
        rows.add(config.named_ball(i), false);
    }
    screen.present();
}

void showParameterSets(Canvas& screen, const Gamepad& gamepad, Language language,
                       const std::vector<BindingStatus>& bindings, const std::optional<ProfileLine>& profile) {
    const ScreenTexts& texts = screen_texts(language);
    screen.fill_background();
    screen.draw_text(texts.more_values_title, 10, 10);
    screen.draw_text(std::string(texts.name) + gamepad.name, 10, 30);
    screen.draw_text(texts.measure_key, LABEL_X, 30);
    // The profile in force on a row of its own across the page, above the rest.
    int top = 0;
    if (profile) {
        screen.draw_text(std::string(texts.profile) + (profile->in_force ? *profile->in_force : std::string(texts.no_profile)),
                         READING_X, FIRST_ROW_Y);
        top = 1;
    }
    auto values = gamepad.parameter_set_values();
    int row = 0;
    // Sets turned on that found nothing on this controller: their log lines say why.
    if (values.empty() && gamepad.parameter_sets().any()) {
        screen.draw_text(texts.no_more_values, READING_X, FIRST_ROW_Y + ROW_HEIGHT * top);
        ++row;
    }
    const auto shaped = gamepad.shaped_parameter_values();
    values.insert(values.end(), shaped.begin(), shaped.end());
    // Bindings follow the values, which then fill both columns evenly to leave them rows.
    const int count = row + static_cast<int>(values.size());
    const int rows = ROWS_PER_COLUMN - top;
    const int rows_per_column = bindings.empty() ? rows : std::max(1, std::min(rows, (count + 1) / 2));
    std::string text;
    for (const auto& value : values) {
        text.assign(value.id);
        text += ": ";
        if (const auto* whole = std::get_if<std::int64_t>(&value.value)) {
            append_integer(text, *whole);
        } else {
            append_fixed(text, std::get<double>(value.value));
        }
        screen.draw_text(text, row < rows_per_column ? READING_X : LABEL_X,
                         FIRST_ROW_Y + ROW_HEIGHT * (top + row % rows_per_column));
        ++row;
    }
    draw_bindings(screen, bindings, top + std::min(count, rows_per_column));
    screen.present();
}

}  // namespace vorivaver
