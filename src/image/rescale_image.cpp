#include <cstdio>
#include <new>

#include "image/image_file.h"

namespace velmora {

// Bresenham-style accumulators: source row r is emitted while the row
// accumulator has reached the old height, and likewise for columns, so the
// result has exactly the new size and destination pixel j comes from source
// column ceil((j + 1) * oldWidth / newWidth) - 1.
void RescaleImage(ImageFile* image, int32_t newWidth, int32_t newHeight) {
    if (!image || newWidth < 1 || newHeight < 1) return;
    if (int64_t(newWidth) * newHeight < 1) return;
    const int32_t oldWidth = image->width;
    const int32_t oldHeight = image->height;
    if (oldWidth < 1 || oldHeight < 1 || !image->pixels) return;
    uint8_t* out = AllocImageBuffer(uint64_t(newWidth) * uint64_t(newHeight));
    if (!out) return;

    uint8_t* dst = out;
    int64_t a = newHeight;
    for (int32_t r = 0; r < oldHeight; ++r) {
        const uint8_t* srcRow = image->pixels + size_t(r) * size_t(oldWidth);
        while (a >= oldHeight) {
            int64_t b = newWidth;
            for (int32_t c = 0; c < oldWidth; ++c) {
                while (b >= oldWidth) {
                    *dst++ = srcRow[c];
                    b -= oldWidth;
                }
                b += newWidth;
            }
            a -= oldHeight;
        }
        a += newHeight;
    }

    std::fputs("Done scaling, resetting bmp.\n", stdout);
    delete[] image->pixels;
    image->pixels = out;
    image->width = newWidth;
    image->height = newHeight;
}

}  // namespace velmora
