/*
 * Builds cursor bitmaps from art-block images and connects that loader to the cursor set through
 * hooks. The frames of an animated cursor become one bitmap, stacked top to bottom in cells of
 * equal size.
 */
#include "gui/art/cursor_art.h"

#include <algorithm>
#include <cstring>

#include "gui/art/art_block.h"
#include "gui/art/mart_image.h"
#include "gui/surface/gui_display.h"
#include "platform/input/cursor_set.h"

namespace velmora {

// Takes frameCount images numbered upwards from imageNumber; one missing or empty frame fails the
// whole cursor. The output is assigned only after every frame has been copied, so a failure leaves
// it as it was.
bool LoadCursorArt(int imageNumber, const void* artBlock, int frameCount, CursorBitmap* out, uint32_t* colourKey) {
    auto* block = static_cast<ArtBlock*>(const_cast<void*>(artBlock));
    if (!block || !out || frameCount < 1) return false;
    std::vector<std::unique_ptr<MartImage>> frames;
    uint32_t width = 0, height = 0;
    for (int i = 0; i < frameCount; ++i) {
        std::unique_ptr<MartImage> frame = LoadMartImage(imageNumber + i, block);
        if (!frame || frame->width == 0 || frame->height == 0) return false;
        // The cell is as large as the widest and the tallest frame: 32 x 32 and 16 x 24 give a 32
        // x 32 cell and a 32 x 64 bitmap.
        width = std::max(width, frame->width);
        height = std::max(height, frame->height);
        frames.push_back(std::move(frame));
    }
    const uint32_t bpp = frames[0]->bytesPerPixel;
    const uint32_t key = GuiPixelDepth == 8 ? 0 : KeyPixel;
    CursorBitmap bitmap;
    bitmap.width = int32_t(width);
    bitmap.height = int32_t(height) * frameCount;
    bitmap.bytesPerPixel = int32_t(bpp);
    bitmap.pixels.resize(size_t(width) * size_t(bitmap.height) * bpp);
    // Everything is filled with the key first, so the area a smaller frame doesn't cover holds the
    // key colour.
    for (size_t p = 0; p < size_t(width) * size_t(bitmap.height); ++p)
        std::memcpy(bitmap.pixels.data() + p * bpp, &key, bpp);
    for (size_t f = 0; f < frames.size(); ++f) {
        const MartImage& frame = *frames[f];
        // All frames must match the first one's pixel size, since rows are copied without
        // conversion.
        if (frame.bytesPerPixel != bpp) return false;
        for (uint32_t y = 0; y < frame.height; ++y)
            std::memcpy(bitmap.pixels.data() + ((f * height + y) * width) * bpp,
                        frame.pixels.data() + size_t(y) * frame.width * bpp, size_t(frame.width) * bpp);
    }
    *out = std::move(bitmap);
    if (colourKey) *colourKey = key;
    return true;
}

// The draw slot and blitting hooks read their globals at each call, so later changes of display
// state are seen.
void RegisterCursorSetArt() {
    CursorSetHooks hooks;
    hooks.artLoader = LoadCursorArt;
    hooks.currentDrawSlot = [] { return int(FlipPageIndex); };
    hooks.softwareBlitting = [] { return GuiSoftwareBlit != 0; };
    SetCursorSetHooks(std::move(hooks));
}

}  // namespace velmora
