#pragma once
// A canvas that records a screen as a table of texts and positions.

#include "window/canvas.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

struct DrawnText {
    std::string text;
    int x;
    int y;
    friend bool operator==(const DrawnText&, const DrawnText&) = default;
    friend std::ostream& operator<<(std::ostream& out, const DrawnText& drawn) {
        return out << "{\"" << drawn.text << "\", " << drawn.x << ", " << drawn.y << "}";
    }
};

class RecordingCanvas : public vorivaver::Canvas {
public:
    void fill_background() override { steps += 'F'; }
    void draw_text(std::string_view text, int x, int y) override {
        steps += 'T';
        texts.push_back({std::string(text), x, y});
    }
    void present() override { steps += 'P'; }
    bool shows_japanese() const override { return japanese; }
    void set_title(std::string_view title) override { titles.emplace_back(title); }

    /// One letter per call: F fill, T text, P present.
    std::string steps;
    std::vector<DrawnText> texts;
    std::vector<std::string> titles;  ///< every title set, in order
    bool japanese = true;             ///< whether it claims to show Japanese
};

}  // namespace testsupport
