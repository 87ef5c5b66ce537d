/*
 * Keeps the one draw target and the colour tables that go with it. Attaching stores a locked
 * surface's pointer and size and brings its row offsets up to date; detaching clears pointers and
 * sizes but keeps the offsets for the next lock. The clip functions cut a caller's rectangle to
 * what is attached at that moment. The bytes per pixel must be right before a surface is attached.
 */
#include "gameui/draw2d/draw_target.h"

#include <algorithm>

namespace velmora {

namespace {

// A row table for `pitch` reaching at least `height` rows: rebuilt when the
// pitch changed or the rows fall short, never shrunk.
void KeepRowTable(std::vector<int32_t>& offsets, int32_t& keptPitch, int32_t pitch, int32_t height) {
    const size_t wanted = size_t(std::max(height, 0));
    if (pitch == keptPitch && wanted <= offsets.size()) return;
    // On a new pitch the rows beyond the wanted height are recomputed as well. If a table of 480
    // rows were redone for only 200, the other 280 would keep offsets of the old pitch and be
    // taken as good by a later, taller surface.
    const size_t rows = std::max(wanted, offsets.size());
    offsets.resize(rows);
    for (size_t y = 0; y < rows; ++y) offsets[y] = int32_t(y) * pitch;
    keptPitch = pitch;
}

}  // namespace

DrawTargetState DrawTarget;
uint16_t GuiPalette16[256];
uint16_t HalfColourMask = 0xF7DE;
uint8_t ShadeTable8[256];

uint16_t ConvertColour16(uint8_t red, uint8_t green, uint8_t blue, bool is565) {
    // The low bits of each channel are dropped, not rounded. Red 255, green 128, blue 0 gives
    // 0xF800 | 0x0400 = 0xFC00 here and 0x7E00 in the 555 form below.
    if (is565) return uint16_t(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
    return uint16_t(((red & 0xF8) << 7) | ((green & 0xF8) << 2) | (blue >> 3));
}

void BuildGuiPalette16(const uint8_t* palette, bool is565) {
    for (int i = 0; i < 256; ++i)
        GuiPalette16[i] = ConvertColour16(palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], is565);
    // Each mask clears the lowest bit of every channel, so that shifting a masked colour right by
    // one moves no bit into the channel beneath.
    HalfColourMask = is565 ? 0xF7DE : 0x7BDE;
}

void BuildShadeTable8(const uint8_t* palette) {
    for (int i = 0; i < 256; ++i) {
        const int r = palette[i * 3] / 2, g = palette[i * 3 + 1] / 2, b = palette[i * 3 + 2] / 2;
        int best = 0;
        // The largest possible distance is 3 * 255 * 255 = 195075, so the first entry always
        // replaces this starting value.
        int bestDistance = 0x7FFFFFFF;
        for (int j = 0; j < 256; ++j) {
            const int dr = palette[j * 3] - r, dg = palette[j * 3 + 1] - g, db = palette[j * 3 + 2] - b;
            const int d = dr * dr + dg * dg + db * db;
            if (d <= bestDistance) {
                bestDistance = d;
                best = j;
            }
        }
        ShadeTable8[i] = uint8_t(best);
    }
}

void AllocateDrawRowTables(int32_t height) {
    const size_t rows = size_t(std::max(height, 0));
    DrawTarget.rowOffsets.assign(rows, 0);
    DrawTarget.zRowOffsets.assign(rows, 0);
}

void FillDrawRowTables(int32_t height, int32_t pitchPixels, int32_t zPitch) {
    AllocateDrawRowTables(height);
    for (size_t y = 0; y < DrawTarget.rowOffsets.size(); ++y) {
        DrawTarget.rowOffsets[y] = int32_t(y) * pitchPixels;
        DrawTarget.zRowOffsets[y] = int32_t(y) * zPitch;
    }
    // Recording the pitches lets a following attach with the same pitch and no more rows use the
    // tables as they are.
    DrawTarget.pitchPixels = pitchPixels;
    DrawTarget.zPitch = zPitch;
}

void AttachDrawTarget(void* pixels, int32_t pitchBytes, int32_t width, int32_t height) {
    // Offsets count pixels, so the byte pitch is divided first: 2048 bytes are 1024 pixels at two
    // bytes each.
    KeepRowTable(DrawTarget.rowOffsets, DrawTarget.pitchPixels, pitchBytes / DrawTarget.bytesPerPixel, height);
    DrawTarget.pixelBase = pixels;
    DrawTarget.width = width;
    DrawTarget.height = height;
}

void AttachDepthTarget(uint16_t* depth, int32_t pitchBytes, int32_t width, int32_t height) {
    KeepRowTable(DrawTarget.zRowOffsets, DrawTarget.zPitch, pitchBytes / 2, height);
    DrawTarget.zBase = depth;
    DrawTarget.zWidth = width;
    DrawTarget.zHeight = height;
}

void DetachDrawTargets() {
    DrawTarget.pixelBase = nullptr;
    DrawTarget.zBase = nullptr;
    DrawTarget.width = DrawTarget.height = 0;
    DrawTarget.zWidth = DrawTarget.zHeight = 0;
}

ClipRect ClipToTarget(const ClipRect& clip) {
    if (!DrawTarget.pixelBase) return ClipRect{};
    return IntersectClip(clip, ClipRect{0, 0, DrawTarget.width, DrawTarget.height});
}

ClipRect ClipToDepthTarget(const ClipRect& clip) {
    if (!DrawTarget.zBase) return ClipRect{};
    // Starting from the surface's clip keeps the result inside both buffers even when their sizes
    // differ.
    return IntersectClip(ClipToTarget(clip), ClipRect{0, 0, DrawTarget.zWidth, DrawTarget.zHeight});
}

}  // namespace velmora
