// Where the 2D primitives draw: the currently locked surface (and, for the
// depth-tested ones, the locked depth buffer), reached through per-row
// offset tables, and the colour tables of the display's pixel format.
//
// Whatever was attached last is what the primitives draw on: a caller
// draws only between a lock (which attaches) and its unlock.
#pragma once

#include <cstdint>
#include <vector>

#include "gameui/draw2d/clip_rect.h"

namespace velmora {

struct DrawTargetState {
    void* pixelBase = nullptr;         // first pixel of the locked surface
    std::vector<int32_t> rowOffsets;   // row y starts at y * pitch (pixels)
    int32_t pitchPixels = 0;
    int32_t bytesPerPixel = 1;         // 1 or 2, as the primitives were chosen
    int32_t width = 0;                 // the locked surface's size: nothing is
    int32_t height = 0;                // ever written outside it
    uint16_t* zBase = nullptr;         // first depth value of the locked depth buffer
    std::vector<int32_t> zRowOffsets;  // in 16-bit depth units
    int32_t zPitch = 0;
    int32_t zWidth = 0;
    int32_t zHeight = 0;
};

// The one drawing target of the interface (a global: every primitive and
// every lock of the interface uses the same one, as there is one screen).
extern DrawTargetState DrawTarget;

// 256 display colours of the palette indices (16-bit modes), from the first
// art sheet's palette, and the mask that halves all three channels.
extern uint16_t GuiPalette16[256];
extern uint16_t HalfColourMask;
// The darker index of each index, for shading in 8-bit modes.
extern uint8_t ShadeTable8[256];

// The 16-bit colour of an RGB triple: 565 when the display's green mask is
// 0x07E0, else 555.
uint16_t ConvertColour16(uint8_t red, uint8_t green, uint8_t blue, bool is565);
// Builds GuiPalette16 and HalfColourMask from a 768-byte palette.
void BuildGuiPalette16(const uint8_t* palette, bool is565);
// Builds ShadeTable8: each index maps to the palette entry nearest to its
// colour halved (equal distances: the later entry).
void BuildShadeTable8(const uint8_t* palette);

// Allocates both row tables for the screen height (entries zero).
void AllocateDrawRowTables(int32_t height);
// Fills both row tables for the height and the given pitches (in pixels
// and in depth units).
void FillDrawRowTables(int32_t height, int32_t pitchPixels, int32_t zPitch);

// Makes a locked surface the target: pitch in bytes. The row table is
// rebuilt when the pitch or the height differs from what it was built for.
void AttachDrawTarget(void* pixels, int32_t pitchBytes, int32_t width, int32_t height);
// Makes a locked depth buffer (16-bit values, pitch in bytes) the depth
// target.
void AttachDepthTarget(uint16_t* depth, int32_t pitchBytes, int32_t width, int32_t height);
// Drops both pointers (after the unlocks).
void DetachDrawTargets();

// The clip cut to the attached surface (and, with depth, to the depth
// buffer too).
ClipRect ClipToTarget(const ClipRect& clip);
ClipRect ClipToDepthTarget(const ClipRect& clip);

}  // namespace velmora
