#include "window/status_window.hpp"

#include "constants.hpp"
#include "platform/fonts.hpp"
#include "window/pixel_rows.hpp"
#include "window/screens.hpp"
#include "ombrixapi/log.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace vorivaver {
namespace {

constexpr Uint32 SDL_SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK;
constexpr std::string_view FONT_FAMILY = "meiryo";
constexpr int FONT_SIZE = 12;
constexpr SDL_Color TEXT_COLOUR{255, 255, 255, 255};
constexpr SDL_Color BACKGROUND_COLOUR{0, 0, 0, 255};

// Rectangle tests as SDL's, inline: a screen makes hundreds of them.
bool is_empty(const SDL_Rect& area) { return area.w <= 0 || area.h <= 0; }

bool meet(const SDL_Rect& a, const SDL_Rect& b) {
    return !is_empty(a) && !is_empty(b) && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Fills `area` with ordinary stores (pixel_rows.hpp); anything but four bytes a pixel is left
// to SDL.
bool fill_with_stores(SDL_Surface& surface, const SDL_Rect& area, Uint32 pixel) {
    if (surface.format->BytesPerPixel != 4 || !surface.pixels) return SDL_FillRect(&surface, &area, pixel) == 0;
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&area, &surface.clip_rect, &clipped)) return true;
    if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) return false;
    for (int y = clipped.y; y < clipped.y + clipped.h; ++y) {
        Uint32* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) + y * surface.pitch) + clipped.x;
        fill_pixels(out, clipped.w, pixel);
    }
    if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
    return true;
}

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
    // Without a font for the Japanese texts, any font does: the screens are then English.
    auto file = platform::find_font(FONT_FAMILY, SCREEN_CHARACTERS);
    if (!file) file = platform::find_font(FONT_FAMILY, {});
    if (!file) throw StatusWindowError("No font on this system can show the status window's texts");
    TTF_Font* font = TTF_OpenFontIndex(file->path.c_str(), FONT_SIZE, file->index);
    if (!font) fail("TTF_OpenFontIndex " + file->path, TTF_GetError());
    return font;
}

bool shows_all(TTF_Font* font, std::u32string_view characters) {
    return std::all_of(characters.begin(), characters.end(),
                       [font](char32_t c) { return TTF_GlyphIsProvided32(font, c) != 0; });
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

StatusWindow::StatusWindow(TextCaching caching, LineRendering rendering, int host_port, Language language)
    : window_(create_window()),
      font_(open_font()),
      shows_japanese_(shows_all(font_.get(), SCREEN_CHARACTERS)),
      lines_(font_.get(), {TEXT_COLOUR, BACKGROUND_COLOUR}, caching == TextCaching::on ? KEPT_CALLS : 0, rendering) {
    if (!SDL_GetWindowSurface(window_.get())) fail("SDL_GetWindowSurface", SDL_GetError());
    if (SDL_UpdateWindowSurface(window_.get()) != 0) fail("SDL_UpdateWindowSurface", SDL_GetError());
    SDL_AddEventWatch(&StatusWindow::watch_window_events, this);
    if (!shows_japanese_) {
        ombrixapi::log_line(
            "No font on this system can show the status window's Japanese texts: it shows them in English "
            "(a Japanese font such as Meiryo, Yu Gothic or Noto Sans CJK JP brings them back)");
    }
    showConnectingMessage(*this, std::nullopt, host_port, shows_japanese_ ? language : Language::en);
}

void StatusWindow::set_title(std::string_view title) { SDL_SetWindowTitle(window_.get(), std::string(title).c_str()); }

StatusWindow::~StatusWindow() { SDL_DelEventWatch(&StatusWindow::watch_window_events, this); }

// Whatever the window system may have lost or resized makes the next screen repaint the
// whole window. Called by SDL as events arrive, on the thread that takes them.
int SDLCALL StatusWindow::watch_window_events(void* window, SDL_Event* event) {
    auto* self = static_cast<StatusWindow*>(window);
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != SDL_GetWindowID(self->window_.get())) return 1;
    switch (event->window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            self->repaint_all_ = true;
            break;
        default:
            break;
    }
    return 1;
}

void StatusWindow::fill_background() {
    // The window's surface is replaced when the user resizes the window, so it is fetched
    // anew for every screen.
    surface_ = SDL_GetWindowSurface(window_.get());
    check_drawing(surface_ != nullptr, "SDL_GetWindowSurface");
    drawn_ = 0;
}

// The screen being drawn is written over the entries of the screen before last (the lists
// are swapped when shown): a screen drawn at every frame allocates nothing for its texts.
void StatusWindow::draw_text(std::string_view text, int x, int y) {
    if (text.empty() || !surface_) return;
    if (drawn_ == drawing_.size()) drawing_.emplace_back();
    PlacedText& placed = drawing_[drawn_++].placed;
    placed.text.assign(text);
    placed.x = x;
    placed.y = y;
}

void StatusWindow::present() {
    if (surface_) {
        drawing_.resize(drawn_);
        drawing_lines_.clear();
        // A text the font cannot render is left out.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < drawing_.size(); ++i) {
            const TextCache::Line* line = lines_.line(drawing_[i].placed.text, *surface_->format);
            if (!line) continue;
            ShownText& shown = drawing_[kept++];
            if (&shown != &drawing_[i]) std::swap(shown, drawing_[i]);
            shown.area = {shown.placed.x, shown.placed.y, line->width(), line->height()};
            shown.composed = line->composed();
            drawing_lines_.push_back(line);
        }
        drawing_.resize(kept);
        if (repaint_all_ || surface_ != shown_surface_) {
            repaint_all(drawing_, drawing_lines_);
        } else if (find_changes(drawing_)) {
            paint_changes(drawing_, drawing_lines_);
        }
        shown_.swap(drawing_);
        shown_surface_ = surface_;
    }
    surface_ = nullptr;
    drawn_ = 0;
    lines_.end_call();
}

void StatusWindow::repaint_all(const std::vector<ShownText>& screen, const std::vector<const TextCache::Line*>& lines) {
    const Uint32 background = SDL_MapRGB(surface_->format, BACKGROUND_COLOUR.r, BACKGROUND_COLOUR.g, BACKGROUND_COLOUR.b);
    check_drawing(SDL_FillRect(surface_, nullptr, background) == 0, "SDL_FillRect");
    for (std::size_t i = 0; i < screen.size(); ++i)
        check_drawing(lines_.draw(*lines[i], *surface_, screen[i].area.x, screen[i].area.y), "drawing a line");
    check_drawing(SDL_UpdateWindowSurface(window_.get()) == 0, "SDL_UpdateWindowSurface");
    repaint_all_ = false;
}

void StatusWindow::check_drawing(bool succeeded, const char* step) {
    if (succeeded || drawing_failure_logged_) return;
    drawing_failure_logged_ = true;
    ombrixapi::log_line(std::string("Drawing the status window failed (") + step + "): " + SDL_GetError());
}

// The areas of texts that went or changed are cleared, and the texts that came or changed
// are drawn. An unchanged text whose area meets a cleared one is cleared and drawn again
// whole (a blend over its own pixels would thicken its edges), which may reach further
// texts in turn. A text from glyphs that takes the place of one on the same head, where
// neither meets any other text, is repainted glyph by glyph instead (a reading that moves).
bool StatusWindow::find_changes(const std::vector<ShownText>& screen) {
    // A screen lists its texts in the same order at every call: a text is looked for at its
    // own place first.
    const auto shown_before = [this](std::size_t index, const PlacedText& placed) {
        if (index < shown_.size() && shown_[index].placed == placed) return true;
        return std::any_of(shown_.begin(), shown_.end(), [&](const ShownText& old) { return old.placed == placed; });
    };
    const auto shown_now = [&screen](std::size_t index, const PlacedText& placed) {
        if (index < screen.size() && screen[index].placed == placed) return true;
        return std::any_of(screen.begin(), screen.end(), [&](const ShownText& now) { return now.placed == placed; });
    };
    went_.assign(shown_.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        went_[i] = !shown_now(i, shown_[i].placed);
        any = any || went_[i];
    }
    to_draw_.assign(screen.size(), false);
    for (std::size_t i = 0; i < screen.size(); ++i) {
        to_draw_[i] = !shown_before(i, screen[i].placed);
        any = any || to_draw_[i];
    }
    if (!any) return false;
    find_glyph_repaints(screen);

    cleared_.clear();
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (went_[i]) cleared_.push_back(shown_[i].area);
    went_areas_ = cleared_.size();
    for (std::size_t i = 0; i < screen.size(); ++i)
        if (to_draw_[i]) cleared_.push_back(screen[i].area);
    for (bool grew = !cleared_.empty(); grew;) {
        grew = false;
        for (std::size_t i = 0; i < screen.size(); ++i) {
            if (to_draw_[i] || repainted_[i]) continue;
            const bool touched = std::any_of(cleared_.begin(), cleared_.end(),
                                             [&](const SDL_Rect& area) { return meet(area, screen[i].area); });
            if (!touched) continue;
            to_draw_[i] = true;
            cleared_.push_back(screen[i].area);
            grew = true;
        }
    }
    return true;
}

// A pair is taken out of the clearing and drawing: where its two areas lie nothing else lies,
// before or after, so nothing else is drawn there and it touches nothing.
void StatusWindow::find_glyph_repaints(const std::vector<ShownText>& screen) {
    repainted_.assign(screen.size(), false);
    const std::size_t pairs = std::min(screen.size(), shown_.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        const ShownText& before = shown_[i];
        const ShownText& after = screen[i];
        if (!to_draw_[i] || !went_[i] || before.placed.x != after.placed.x || before.placed.y != after.placed.y ||
            !GlyphCache::can_repaint(before.composed, after.composed)) {
            continue;
        }
        const SDL_Rect reach{after.area.x, after.area.y, std::max(before.area.w, after.area.w), after.area.h};
        // Most texts lie in other rows: their rows are told first.
        const int top = reach.y;
        const int bottom = reach.y + reach.h;
        const auto elsewhere = [&](const std::vector<ShownText>& texts) {
            for (std::size_t k = 0; k < texts.size(); ++k) {
                const SDL_Rect& area = texts[k].area;
                if (area.y < bottom && top < area.y + area.h && k != i && meet(reach, area)) return true;
            }
            return false;
        };
        if (elsewhere(screen) || elsewhere(shown_)) continue;
        repainted_[i] = true;
        to_draw_[i] = false;
        went_[i] = false;
    }
}

// Only the cleared and repainted areas are sent on to the window system. A line composed
// from glyphs writes every pixel of its area, so that area is filled only where no such line
// of the same place covers it: the strip that a longer text which went leaves beyond the
// shorter one now drawn there, say. Lines rendered whole are blended, so their areas are
// filled first.
void StatusWindow::paint_changes(const std::vector<ShownText>& screen, const std::vector<const TextCache::Line*>& lines) {
    const SDL_Rect whole{0, 0, surface_->w, surface_->h};
    visible_.clear();
    for (const SDL_Rect& area : cleared_) {
        SDL_Rect clipped;
        if (SDL_IntersectRect(&area, &whole, &clipped)) visible_.push_back(clipped);
    }
    const Uint32 background = SDL_MapRGB(surface_->format, BACKGROUND_COLOUR.r, BACKGROUND_COLOUR.g, BACKGROUND_COLOUR.b);
    const auto fill = [&](const SDL_Rect& area) {
        check_drawing(fill_with_stores(*surface_, area, background), "filling the background");
    };
    for (std::size_t k = 0; k < went_areas_; ++k) fill(uncovered_part(cleared_[k], screen, lines));
    for (std::size_t i = 0; i < screen.size(); ++i)
        if (to_draw_[i] && !lines[i]->paints_whole_area()) fill(screen[i].area);
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const ShownText& text = screen[i];
        if (to_draw_[i]) check_drawing(lines_.draw(*lines[i], *surface_, text.area.x, text.area.y), "drawing a line");
        if (repainted_[i]) {
            const bool repainted = lines_.repaint(shown_[i].composed, shown_[i].placed.text, *lines[i], *surface_,
                                                  text.area.x, text.area.y, visible_);
            check_drawing(repainted, "drawing a line");
        }
    }
    if (!visible_.empty()) {
        const int updated = SDL_UpdateWindowSurfaceRects(window_.get(), visible_.data(), static_cast<int>(visible_.size()));
        check_drawing(updated == 0, "SDL_UpdateWindowSurfaceRects");
    }
}

// What of `area`, where a text went, a line from glyphs drawn at its place does not paint:
// all of it, or the strip beyond a shorter line's end.
SDL_Rect StatusWindow::uncovered_part(const SDL_Rect& area, const std::vector<ShownText>& screen,
                                      const std::vector<const TextCache::Line*>& lines) const {
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const SDL_Rect& drawn = screen[i].area;
        if (!to_draw_[i] || drawn.x != area.x || drawn.y != area.y || drawn.h < area.h) continue;
        if (!lines[i]->paints_whole_area()) continue;
        return {area.x + drawn.w, area.y, area.w - drawn.w, area.h};
    }
    return area;
}

}  // namespace vorivaver
