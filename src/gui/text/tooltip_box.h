// TooltipBox: a small black caption surface with a one-pixel white frame
// holding a word-wrapped text, sized to the text and placed at one of nine
// anchors around a point, always inside the screen.
#pragma once

#include <cstdint>

#include "host/display/surface.h"

namespace velmora {

class TooltipBox {
public:
    TooltipBox() = default;
    ~TooltipBox() { Free(); }
    TooltipBox(const TooltipBox&) = delete;
    TooltipBox& operator=(const TooltipBox&) = delete;

    // The size a caption takes at the widest wrap (320 pixels less the
    // margins).
    void Measure(const char* text, int32_t* width, int32_t* height);
    // Makes the box surface for the text wrapped to maxWidth and places it
    // by the anchor (0..8, see the table in the source) at (x, y).
    void Build(int32_t x, int32_t y, const char* text, int anchor, int32_t maxWidth);
    // Copies the box to its place, without a colour key.
    void Draw(Surface* target) const;
    void Free();

    uint8_t fontId = 0;
    DisplayRect rect;    // on the screen
    DisplayRect source;  // 0, 0, width, height
    Surface* surface = nullptr;
};

// The box's top-left corner for an anchor, before it is pushed inside the
// screen.
void AnchorBox(int anchor, int32_t x, int32_t y, int32_t width, int32_t height, int32_t* left, int32_t* top);

}  // namespace velmora
