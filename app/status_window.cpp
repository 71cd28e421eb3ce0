#include "app/status_window.hpp"

#include "app/constants.hpp"
#include "app/platform_fonts.hpp"
#include "app/screens.hpp"

#include <string>

namespace vorivaver {
namespace {

constexpr Uint32 SDL_SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK;
constexpr std::string_view FONT_FAMILY = "meiryo";
constexpr int FONT_SIZE = 12;
constexpr SDL_Color TEXT_COLOUR{255, 255, 255, 255};
constexpr SDL_Color BACKGROUND_COLOUR{0, 0, 0, 255};
// Lines of the last two calls stay cached, so that two screens drawn alternately (the
// frame loop can draw two in one frame) do not render each other's lines afresh.
constexpr unsigned KEPT_CALLS = 2;

[[noreturn]] void fail(const std::string& step, const char* reason) {
    throw StatusWindowError(step + " failed: " + reason);
}

SDL_Window* create_window() {
    // The screens are blitted text on a 400 × 500 surface: the window system's own
    // framebuffer serves, and loading an OpenGL driver for it would only cost memory.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow(std::string(APP_NAME).c_str(), SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, SCREEN_WIDTH, SCREEN_HEIGHT,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) fail("SDL_CreateWindow", SDL_GetError());
    return window;
}

TTF_Font* open_font() {
    const auto file = find_font(FONT_FAMILY);
    if (!file) throw StatusWindowError("No font found on this system for the status window");
    TTF_Font* font = TTF_OpenFontIndex(file->path.c_str(), FONT_SIZE, file->index);
    if (!font) fail("TTF_OpenFontIndex " + file->path, TTF_GetError());
    return font;
}

}  // namespace

StatusWindow::Subsystems::Subsystems() {
    if (SDL_InitSubSystem(SDL_SUBSYSTEMS) != 0) fail("SDL_InitSubSystem (video, events, joysticks)", SDL_GetError());
    if (TTF_Init() != 0) {
        const std::string reason = TTF_GetError();
        SDL_QuitSubSystem(SDL_SUBSYSTEMS);
        fail("TTF_Init", reason.c_str());
    }
}

StatusWindow::Subsystems::~Subsystems() {
    TTF_Quit();
    SDL_QuitSubSystem(SDL_SUBSYSTEMS);
}

StatusWindow::StatusWindow(TextCaching caching)
    : window_(create_window()),
      font_(open_font()),
      lines_(font_.get(), {TEXT_COLOUR, BACKGROUND_COLOUR}, caching == TextCaching::on ? KEPT_CALLS : 0) {
    if (!SDL_GetWindowSurface(window_.get())) fail("SDL_GetWindowSurface", SDL_GetError());
    if (SDL_UpdateWindowSurface(window_.get()) != 0) fail("SDL_UpdateWindowSurface", SDL_GetError());
    showConnectingMessage(*this, std::nullopt);
}

void StatusWindow::fill_background() {
    // The window's surface is replaced when the user resizes the window, so it is fetched
    // anew for every screen.
    surface_ = SDL_GetWindowSurface(window_.get());
    if (!surface_) return;
    SDL_FillRect(surface_, nullptr,
                 SDL_MapRGB(surface_->format, BACKGROUND_COLOUR.r, BACKGROUND_COLOUR.g, BACKGROUND_COLOUR.b));
}

void StatusWindow::draw_text(std::string_view text, int x, int y) {
    if (text.empty() || !surface_) return;
    SDL_Surface* line = lines_.line(text, *surface_->format);
    if (!line) return;
    SDL_Rect where{x, y, line->w, line->h};
    SDL_BlitSurface(line, nullptr, surface_, &where);
}

void StatusWindow::present() {
    if (surface_) SDL_UpdateWindowSurface(window_.get());
    surface_ = nullptr;
    lines_.end_call();
}

}  // namespace vorivaver
