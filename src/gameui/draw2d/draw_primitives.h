// The 2D primitives of the interface, reached through one table of routine
// pointers that holds either the 8-bit or the 16-bit variant of each. The
// choice is made once per game (when the art is loaded) and every caller
// goes through the table, so no primitive tests the pixel depth.
//
// Colours are palette indices; 16-bit variants map them through
// GuiPalette16. Depths are 16-bit values, a smaller one nearer; depth-tested
// primitives draw where the stored depth is >= theirs.
#pragma once

#include <cstdint>

#include "gameui/draw2d/clip_rect.h"

namespace velmora {

struct GuiSprite;
struct SpriteSpans;

struct DrawPrimitiveSet {
    void (*DrawHSpan)(int32_t x, int32_t length, int32_t y, uint8_t colour, const ClipRect& clip);
    void (*DrawVSpan)(int32_t x, int32_t y, int32_t length, uint8_t colour, const ClipRect& clip);
    void (*ShadeHSpan)(int32_t x, int32_t length, int32_t y, const ClipRect& clip);
    void (*ShadeVSpan)(int32_t x, int32_t y, int32_t length, const ClipRect& clip);
    void (*DrawLine)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour, const ClipRect& clip);
    void (*DrawLineZ)(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, uint8_t colour,
                      const ClipRect& clip);
    void (*DrawLineZAtStart)(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                             uint8_t colour, const ClipRect& clip);
    void (*DrawHSpanZ)(int32_t x, int32_t length, int32_t y, int32_t z, uint8_t colour, const ClipRect& clip);
    void (*DrawVSpanZ)(int32_t x, int32_t y, int32_t length, int32_t z, uint8_t colour, const ClipRect& clip);
    void (*ShadeHSpanZ)(int32_t x, int32_t length, int32_t y, int32_t z, const ClipRect& clip);
    void (*ShadeVSpanZ)(int32_t x, int32_t y, int32_t length, int32_t z, const ClipRect& clip);
    void (*DrawPixel)(int32_t x, int32_t y, uint8_t colour, const ClipRect& clip);
    void (*DrawPixelZ)(int32_t x, int32_t y, int32_t z, uint8_t colour, const ClipRect& clip);

    // Sprites (the art sheets' blitters).
    void (*BlitSprite)(int32_t x, int32_t y, const GuiSprite& sprite, const ClipRect& clip, int keyed);
    void (*BlitSpriteRemap)(int32_t x, int32_t y, const uint8_t* remap, const GuiSprite& sprite,
                            const ClipRect& clip);
    int (*BlitSpriteZ)(int32_t x, int32_t y, int32_t z, const GuiSprite& sprite, const ClipRect& clip);
    void (*BlitSpriteTiled)(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                            int32_t maskX, int32_t maskY, const GuiSprite& sprite, const ClipRect& clip, int keyed);
    void (*BlitSpriteMasked)(int32_t x, int32_t y, const GuiSprite& sprite, const GuiSprite& mask,
                             const ClipRect& clip, int keyed);
    void (*BlitRotatedScaled)(const GuiSprite& target, const SpriteSpans& spans, float angle, float scale,
                              float centreX, float centreY);

    // Text (the bitmap fonts).
    void (*DrawText)(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip);
    void (*DrawTextOpaque)(int font, uint8_t foreground, uint8_t background, int32_t x, int32_t y,
                           const char* text, const ClipRect& clip);
};

// The table in use (global: chosen once per game, read by every drawer).
extern DrawPrimitiveSet DrawPrimitiveTable;

// Sets the span, line and pixel routines for the pixel depth (16 or 8) and
// the target's bytes per pixel. Sprite and text routines are set by their
// own modules.
void SelectDrawPrimitives(int bitsPerPixel);

}  // namespace velmora
