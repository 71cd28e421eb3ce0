#pragma once
// What a screen draws on: the status window, or anything that wants to see a screen as
// a list of texts and positions.

#include <string_view>

namespace vorivaver {

/// A screen is drawn as: `fill_background()`, then `draw_text` for each text in order,
/// then `present()`.
class Canvas {
public:
    virtual ~Canvas() = default;

    /// Starts a screen: fills the whole current drawing area with the background colour.
    virtual void fill_background() = 0;

    /// Draws `text` (UTF-8) on one line with its top-left corner at (x, y) pixels from the
    /// top-left corner of the drawing area. The text is never wrapped or scaled; what lies
    /// beyond the drawing area is cut off. An empty text draws nothing.
    virtual void draw_text(std::string_view text, int x, int y) = 0;

    /// Ends a screen: shows what was drawn, on the whole window.
    virtual void present() = 0;

    /// Whether the canvas can show the screens' Japanese texts; the screens are drawn in
    /// English where it cannot.
    virtual bool shows_japanese() const { return true; }

    /// The window's title, where the canvas has one.
    virtual void set_title(std::string_view) {}
};

}  // namespace vorivaver
