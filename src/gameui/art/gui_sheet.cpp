/*
 * Stores a sheet's pixels and derives from them what the blitters read: the colour table from the
 * palette, the 16-bit copy from indices and table, and row pointers into each buffer. The order
 * matters, because each step reads the result of the one before.
 */
#include "gameui/art/gui_sheet.h"

#include <algorithm>

#include "gameui/art/gui_art.h"
#include "gameui/draw2d/draw_target.h"
#include "host/display/surface.h"

namespace velmora {

// Negative sizes become 0, and pal must supply 768 bytes. Only 8-bit pixels are made; Make16Bit is
// left to the caller.
GuiSheet::GuiSheet(int16_t w, int16_t h, const uint8_t* pal) : width(std::max<int16_t>(w, 0)), height(std::max<int16_t>(h, 0)) {
    palette.assign(pal, pal + 768);
    if (GuiDisplayBits == 16) BuildColourTable(GuiDisplay565);
    pixels.assign(size_t(width) * size_t(height), 0);
    BuildRows();
}

GuiSheet::~GuiSheet() { Release(); }

// Width, height and isSurface keep their values. The null surface makes a second call harmless.
void GuiSheet::Release() {
    if (surface) {
        surface->Release();
        surface = nullptr;
    }
    pixels = {};
    pixels16 = {};
    palette = {};
    colourTable = {};
    rows = {};
    rows16 = {};
}

void GuiSheet::BuildColourTable(bool is565) {
    colourTable.assign(256, 0);
    if (palette.size() < 768) return;
    for (int i = 0; i < 256; ++i)
        colourTable[size_t(i)] = ConvertColour16(palette[size_t(i) * 3], palette[size_t(i) * 3 + 1], palette[size_t(i) * 3 + 2], is565);
}

void GuiSheet::BuildRows() {
    // The pointers lead into the pixel buffer, so they must be rebuilt whenever it is reassigned.
    // Without pixels they stay null.
    rows.assign(size_t(height), nullptr);
    if (pixels.empty()) return;
    for (int16_t y = 0; y < height; ++y) rows[size_t(y)] = pixels.data() + size_t(y) * size_t(width);
}

void GuiSheet::Make16Bit(int keep) {
    if (pixels.empty()) return;
    if (colourTable.size() < 256) BuildColourTable(GuiDisplay565);
    // One step in each channel: 2048 + 32 + 1 = 2081 for 565, 1024 + 32 + 1 = 1057 for 555. It
    // keeps opaque black apart from the transparent 0.
    const uint16_t darkest = GuiDisplay565 ? kDarkestGrey565 : kDarkestGrey555;
    pixels16.assign(pixels.size(), 0);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t index = pixels[i];
        if (index == 0) continue;
        const uint16_t colour = colourTable[index];
        pixels16[i] = colour == 0 ? darkest : colour;
    }
    rows16.assign(size_t(height), nullptr);
    for (int16_t y = 0; y < height; ++y) rows16[size_t(y)] = pixels16.data() + size_t(y) * size_t(width);
    // The rows go together with the pixels they point into.
    if (!keep) {
        colourTable = {};
        pixels = {};
        rows = {};
    }
}

}  // namespace velmora
