#include "program/plugin_main.hpp"

#include "frame_loop.hpp"
#include "files/data_folder.hpp"
#include "platform/paths.hpp"
#include "settings/settings_file.hpp"
#include "window/status_window.hpp"
#include "ombrixapi/log.hpp"

#include <boost/asio/this_coro.hpp>

#include <SDL.h>

#include <optional>

namespace vorivaver {
namespace {

constexpr std::string_view MAPPINGS_FILE = "gamecontrollerdb.txt";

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

// SDL reads its game controller mappings from this file too, where the user put one (the
// community database, say) beside the settings; it does so when a parameter set first needs them.
void add_mappings_file() {
    try {
        SDL_SetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE, platform::utf8_text(get_app_data_path(MAPPINGS_FILE)).c_str());
    } catch (const std::exception&) {
        // Without a data folder there is no such file; the settings' line says why.
    }
}

}  // namespace

boost::asio::awaitable<void> main(HostAddress host) {
    // Each step its own statement: see docs/compiler-notes.md.
    const auto executor = co_await boost::asio::this_coro::executor;
    std::optional<SettingsFile> settings = started_settings();
    add_mappings_file();
    const Language language = settings ? settings->settings().window.shown_language() : DEFAULT_LANGUAGE;
    StatusWindow window(TextCaching::on, LineRendering::glyph_pieces, host.port, language);
    FrameLoop loop(executor, window, host, settings ? &*settings : nullptr);
    co_await loop.run();
}

}  // namespace vorivaver
