#include "window/screen_texts.hpp"

namespace vorivaver {
namespace {

constexpr ScreenTexts JAPANESE{
    .connecting = "接続中...",
    .things_to_check = "確認事項",
    .host_running = "- Ombrix Stage が実行中である",
    .port_before = "- Ombrix Stage のプラグイン・ポート番号が ",
    .initial_value = " (初期値)",
    .plugin_enabled = "- Ombrix Stage でこのプラグインを有効にしている",
    .error = "Error",
    .no_gamepad = "ゲームパッドが見つかりません",
    .connect_gamepad = "PC にゲームパッドを接続してください",
    .name = "名前: ",
    .power = "電源: ",
    .more_values_key = "P: 追加の値",
    .more_values_title = "追加の値 (P: 入力に戻る)",
    .no_more_values = "このゲームパッドに追加の値がありません (vorivaver.log)",
    .measure_key = "D: デッドゾーンを測る",
    .profile = "プロファイル: ",
    .no_profile = "なし (基本設定)",
    .settings_refused_title = "vORivaver - settings.toml に誤りがあります (vorivaver.log を参照)",
    .measuring_title = "vORivaver - デッドゾーンを測定中: コントローラーに触れないでください",
    .profile_title = "vORivaver - プロファイル ",
};

constexpr ScreenTexts ENGLISH{
    .connecting = "Connecting...",
    .things_to_check = "Things to check",
    .host_running = "- Ombrix Stage is running",
    .port_before = "- Ombrix Stage's plugin port number is ",
    .initial_value = " (initial value)",
    .plugin_enabled = "- this plugin is enabled in Ombrix Stage",
    .error = "Error",
    .no_gamepad = "No gamepad found",
    .connect_gamepad = "Please connect a gamepad to the PC",
    .name = "Name: ",
    .power = "Power: ",
    .more_values_key = "P: more values",
    .more_values_title = "More values (P: back to the inputs)",
    .no_more_values = "This gamepad has no more values (vorivaver.log)",
    .measure_key = "D: measure the dead zone",
    .profile = "Profile: ",
    .no_profile = "none (base settings)",
    .settings_refused_title = "vORivaver - settings.toml has a mistake (see vorivaver.log)",
    .measuring_title = "vORivaver - measuring the dead zone: leave the controller alone",
    .profile_title = "vORivaver - profile ",
};

}  // namespace

const ScreenTexts& screen_texts(Language language) { return language == Language::en ? ENGLISH : JAPANESE; }

}  // namespace vorivaver
