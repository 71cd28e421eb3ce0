#include "program/plugin_main.hpp"

#include "frame_loop.hpp"
#include "files/data_folder.hpp"
#include "files/mappings_file.hpp"
#include "settings/settings_file.hpp"
#include "window/status_window.hpp"
#include "gamepad/controller_mappings.hpp"
#include "ombrixapi/log.hpp"

#include <boost/asio/this_coro.hpp>

#include <optional>

namespace vorivaver {
namespace {

// The settings file in the data folder, started; without a data folder, none (the defaults).
std::optional<SettingsFile> started_settings() {
    std::optional<SettingsFile> settings;
    try {
        settings.emplace(get_app_data_path(SETTINGS_FILE));
    } catch (const std::exception& error) {
        ombrixapi::log_line(std::string("No settings file, the defaults apply: ") + error.what());
        return settings;
    }
    settings->start();
    return settings;
}

}  // namespace

boost::asio::awaitable<void> main(HostAddress host) {
    // Each step its own statement: see docs/compiler-notes.md.
    const auto executor = co_await boost::asio::this_coro::executor;
    std::optional<SettingsFile> settings = started_settings();
    // gamecontrollerdb.txt beside the settings, read when a parameter set first needs mappings.
    set_mappings_source(read_mappings_file);
    const Language language = settings ? settings->settings().window.shown_language() : DEFAULT_LANGUAGE;
    StatusWindow window(TextCaching::on, LineRendering::glyph_pieces, host.port, language);
    FrameLoop loop(executor, window, host, settings ? &*settings : nullptr);
    co_await loop.run();
}

}  // namespace vorivaver
