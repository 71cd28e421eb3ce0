#pragma once
// The status window, the plugin's only window: the screens draw on it through `Canvas`.

#include "constants.hpp"
#include "language.hpp"
#include "sdl_handles.hpp"
#include "window/canvas.hpp"
#include "window/text_cache.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorivaver {

/// A step of the window set-up failed; the message names the step and SDL's reason.
class StatusWindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Whether rendered lines are kept between screen calls; `off` exists to measure what
/// keeping them saves.
enum class TextCaching { on, off };

class StatusWindow final : public Canvas {
public:
    /// The window set-up: starts SDL's video, event and joystick subsystems and SDL2_ttf,
    /// creates the resizable 400 × 500 window captioned "vORivaver", presents it once,
    /// opens the font (family "meiryo" at size 12, or the system's default) and draws the
    /// connecting screen for `host_port` with no failure recorded, in `language`. Throws
    /// StatusWindowError.
    ///
    /// On a system without a font that can show the Japanese texts, the window takes any
    /// font it finds, logs why, and shows the English texts (`shows_japanese()` is false).
    ///
    /// The subsystems are stopped again when the window goes: whoever opens joysticks
    /// must close them first or hold its own start of the joystick subsystem.
    explicit StatusWindow(TextCaching caching = TextCaching::on,
                          LineRendering rendering = LineRendering::glyph_pieces, int host_port = HOST_PORT,
                          Language language = Language::ja);
    ~StatusWindow() override;
    StatusWindow(const StatusWindow&) = delete;
    StatusWindow& operator=(const StatusWindow&) = delete;

    SDL_Window* window() const { return window_.get(); }
    /// The font the window draws with.
    TTF_Font* font() const { return font_.get(); }

    /// Starts a screen on the window's current drawing area, whatever size the user gave it.
    void fill_background() override;
    /// White anti-aliased text; what lies outside the drawing area is cut off.
    void draw_text(std::string_view text, int x, int y) override;
    bool shows_japanese() const override { return shows_japanese_; }
    void set_title(std::string_view title) override;

    /// Shows the screen. The window then holds exactly what a fill of the whole drawing
    /// area and the screen's texts would give; only the areas whose texts changed since
    /// the previous screen are painted and sent to the window system, unless the window
    /// was resized, exposed or shown again, which repaints it whole.
    void present() override;

private:
    // SDL and SDL2_ttf, started for the life of the window.
    class Subsystems {
    public:
        Subsystems();
        ~Subsystems();
        Subsystems(const Subsystems&) = delete;
        Subsystems& operator=(const Subsystems&) = delete;
    };

    // One text of a screen: what it says and where.
    struct PlacedText {
        std::string text;
        int x;
        int y;
        friend bool operator==(const PlacedText&, const PlacedText&) = default;
    };
    // A text as the window shows it, with the area it covers.
    struct ShownText {
        PlacedText placed;
        SDL_Rect area;
        GlyphCache::ComposedLine composed;  // its head null for a line rendered whole
    };

    void repaint_all(const std::vector<ShownText>& screen, const std::vector<const TextCache::Line*>& lines);
    // Of the screen and what the window shows: the areas that change (`cleared_`, filled
    // unless a line from glyphs paints them), the texts to draw (`to_draw_`) and those to
    // repaint glyph by glyph over the text they replace (`repainted_`); false when the
    // screen changes nothing.
    bool find_changes(const std::vector<ShownText>& screen);
    void find_glyph_repaints(const std::vector<ShownText>& screen);
    void paint_changes(const std::vector<ShownText>& screen, const std::vector<const TextCache::Line*>& lines);
    SDL_Rect uncovered_part(const SDL_Rect& area, const std::vector<ShownText>& screen,
                            const std::vector<const TextCache::Line*>& lines) const;
    // Logs the first failed drawing step (`step`, with SDL's reason); later ones would only
    // repeat it at every frame.
    void check_drawing(bool succeeded, const char* step);
    static int SDLCALL watch_window_events(void* window, SDL_Event* event);

    Subsystems subsystems_;
    Window window_;
    Font font_;
    bool shows_japanese_ = true;
    TextCache lines_;
    SDL_Surface* surface_ = nullptr;  // the drawing area of the screen being drawn
    std::vector<ShownText> drawing_;           // the screen being drawn: its first `drawn_` texts
    std::size_t drawn_ = 0;
    std::vector<const TextCache::Line*> drawing_lines_;  // the line of each of its texts, once presented
    std::vector<ShownText> shown_;                       // what the window shows
    SDL_Surface* shown_surface_ = nullptr;
    bool repaint_all_ = true;
    bool drawing_failure_logged_ = false;
    // Finding and painting the changes: kept between screens, so that a screen allocates nothing.
    std::vector<SDL_Rect> cleared_;  // its first `went_areas_` the areas of texts that went
    std::size_t went_areas_ = 0;
    std::vector<bool> went_;       // by text shown
    std::vector<bool> to_draw_;    // by text of the screen
    std::vector<bool> repainted_;  // by text of the screen
    std::vector<SDL_Rect> visible_;
};

}  // namespace vorivaver
