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

    /// One letter per call: F fill, T text, P present.
    std::string steps;
    std::vector<DrawnText> texts;
};

}  // namespace testsupport
