/*
 * Builds frames, filled rectangles and gauge bars out of spans from DrawPrimitiveTable, which does
 * the clipping and handles the pixel format, so the primitives must have been selected first. It
 * also defines the shared colour tables, from which the gauge takes its two colours.
 */
#include "gameui/draw2d/draw_shapes.h"

#include <algorithm>

#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/gui_colours.h"

namespace velmora {

uint8_t GuiColours[kGuiColourCount];
uint8_t GuiColourRamps[kGuiColourRampCount][kGuiColourRampLength];

namespace {

// The gauge's twelve steps on the eight-pixel bar of the narrow screen.
constexpr int32_t kNarrowGaugeSteps[13] = {0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8};

// Indices into GuiColours, not palette colours, so the colours are looked up when a bar is drawn.
struct GaugeStyle {
    int fill;   // GuiColours entries
    int empty;
};
constexpr GaugeStyle kGaugeStyles[4] = {{5, 4}, {7, 6}, {3, 2}, {36, 33}};

}  // namespace

void DrawFrameRect(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour, const ClipRect& clip) {
    DrawPrimitiveTable.DrawHSpan(x, width, y, colour, clip);
    if (height > 1) DrawPrimitiveTable.DrawHSpan(x, width, y + height - 1, colour, clip);
    // The columns leave out the first and last row, which the horizontal spans have already
    // covered.
    if (height > 2) {
        DrawPrimitiveTable.DrawVSpan(x, y + 1, height - 2, colour, clip);
        DrawPrimitiveTable.DrawVSpan(x + width - 1, y + 1, height - 2, colour, clip);
    }
}

void FillRectRows(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour, const ClipRect& clip) {
    for (int32_t row = 0; row < height; ++row) DrawPrimitiveTable.DrawHSpan(x, width, y + row, colour, clip);
}

void DrawGaugeBar(int32_t x, int32_t y, int32_t value, int32_t style, int32_t rows, const ClipRect& clip) {
    if (style < 0 || style > 3) return;
    value = std::clamp(value, 0, 12);
    int32_t width = 12;
    if (FullScreenClip.right == 320) {
        width = 8;
        // The clamp above keeps this index within the 13 entries. A value of 7 becomes 5, giving 5
        // filled and 3 empty columns.
        value = kNarrowGaugeSteps[value];
    }
    const GaugeStyle& s = kGaugeStyles[style];
    if (value > 0) FillRectRows(x, y, value, rows, GuiColours[s.fill], clip);
    if (value < width) FillRectRows(x + value, y, width - value, rows, GuiColours[s.empty], clip);
}

}  // namespace velmora
