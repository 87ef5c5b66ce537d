// An overlay sink that keeps every stroke, for the display tests: texts
// with their places and colours, lines, boxes and sprites. Text is 8
// pixels a character.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_display.h"

namespace velmora::test {

class RecordingSink final : public EditorOverlaySink {
public:
    struct Stroke {
        // 'T' text, 'L' line, 'F' frame, 'B' filled box, 'S' sprite, 'V' the
        // separate 3D picture shown on the back buffer
        char kind;
        int32_t x0, y0, x1, y1;
        int32_t value;  // colour, or the sprite number
        std::string text;
    };
    void Text(int32_t x, int32_t y, uint8_t colour, const char* text) override {
        strokes.push_back({'T', x, y, 0, 0, colour, text});
    }
    int32_t TextWidth(const char* text) override { return int32_t(std::strlen(text)) * 8; }
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) override {
        strokes.push_back({'L', x0, y0, x1, y1, colour, {}});
    }
    void Frame(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) override {
        strokes.push_back({'F', x, y, w, h, colour, {}});
    }
    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) override {
        strokes.push_back({'B', x, y, w, h, colour, {}});
    }
    void Sprite(int32_t x, int32_t y, int32_t sprite) override { strokes.push_back({'S', x, y, 0, 0, sprite, {}}); }
    void ShowSeparateView() override { strokes.push_back({'V', 0, 0, 0, 0, 0, {}}); }

    // The first text stroke with this text (null when none).
    const Stroke* FindText(const std::string& text) const {
        for (const Stroke& s : strokes)
            if (s.kind == 'T' && s.text == text) return &s;
        return nullptr;
    }
    int Count(char kind) const {
        int n = 0;
        for (const Stroke& s : strokes) n += s.kind == kind;
        return n;
    }
    std::vector<Stroke> strokes;
};

}  // namespace velmora::test
