/*
 * Reduces each band of rows to at most one rectangle, scanning every row inwards from both ends so
 * that pixels between its outermost differences are not compared.
 */
#include "host/video/changed_rects.h"

namespace velmora {

std::vector<VideoRect> FindChangedRects(const uint8_t* previous, const uint8_t* current,
                                        int32_t width, int32_t height, int32_t pitch,
                                        int32_t bandHeight) {
    std::vector<VideoRect> rects;
    if (width <= 0 || height <= 0 || bandHeight <= 0) return rects;
    for (int32_t top = 0; top < height; top += bandHeight) {
        // The last band may be shorter: height 40 with bands of 16 ends with rows 32 to 39.
        const int32_t bottom = top + bandHeight < height ? top + bandHeight : height;
        int32_t x0 = width, x1 = -1, y0 = -1, y1 = -1;
        for (int32_t y = top; y < bottom; ++y) {
            const uint8_t* a = previous + size_t(y) * size_t(pitch);
            const uint8_t* b = current + size_t(y) * size_t(pitch);
            int32_t first = 0;
            while (first < width && a[first] == b[first]) ++first;
            if (first == width) continue;
            // Needs no lower bound, because the difference at first stops it.
            int32_t last = width - 1;
            while (a[last] == b[last]) --last;
            if (first < x0) x0 = first;
            if (last > x1) x1 = last;
            if (y0 < 0) y0 = y;
            y1 = y;
        }
        // y0 is still -1 when no row differed. Both ends are inclusive, so columns 3 to 7 give
        // width 5.
        if (y0 >= 0) rects.push_back({x0, y0, x1 - x0 + 1, y1 - y0 + 1});
    }
    return rects;
}

}  // namespace velmora
