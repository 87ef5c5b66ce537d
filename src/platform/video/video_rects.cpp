/*
 * Joins rectangles greedily: each step picks the unused rectangle that fits the working one C
 * best, then either grows C or emits it and starts again from the pick. Bounds gives the joined
 * box, Area and Overlap its cost. One array of pointers spans both input lists, so the inputs stay
 * as they were. An emitted rectangle is not looked at again.
 */
#include "platform/video/video_rects.h"

#include <vector>

namespace velmora {

namespace {

uint32_t Area(const VideoRect& r) { return uint32_t(r.width) * uint32_t(r.height); }

VideoRect Bounds(const VideoRect& a, const VideoRect& b) {
    const int32_t x0 = a.x < b.x ? a.x : b.x;
    const int32_t y0 = a.y < b.y ? a.y : b.y;
    const int32_t x1 = a.x + a.width > b.x + b.width ? a.x + a.width : b.x + b.width;
    const int32_t y1 = a.y + a.height > b.y + b.height ? a.y + a.height : b.y + b.height;
    return {x0, y0, x1 - x0, y1 - y0};
}

uint32_t Overlap(const VideoRect& a, const VideoRect& b) {
    const int32_t x0 = a.x > b.x ? a.x : b.x;
    const int32_t y0 = a.y > b.y ? a.y : b.y;
    const int32_t x1 = a.x + a.width < b.x + b.width ? a.x + a.width : b.x + b.width;
    const int32_t y1 = a.y + a.height < b.y + b.height ? a.y + a.height : b.y + b.height;
    if (x1 <= x0 || y1 <= y0) return 0;
    return uint32_t(x1 - x0) * uint32_t(y1 - y0);
}

}  // namespace

int MergeVideoRects(const VideoRect* current, int currentCount, const VideoRect* previous,
                    int previousCount, VideoRect* merged, int capacity) {
    const int total = currentCount + previousCount;
    if (currentCount < 1 || previousCount < 0) return -1;
    std::vector<const VideoRect*> all;
    all.reserve(size_t(total));
    for (int i = 0; i < currentCount; ++i) all.push_back(&current[i]);
    for (int i = 0; i < previousCount; ++i) all.push_back(&previous[i]);
    std::vector<bool> used(size_t(total), false);

    int count = 0;
    auto emit = [&](const VideoRect& r) {
        // Counts on past capacity without writing, so the final test can tell that the list did
        // not fit.
        if (count < capacity) merged[count] = r;
        ++count;
    };

    VideoRect c = *all[0];
    used[0] = true;
    for (int step = 1; step < total; ++step) {
        constexpr uint32_t kBound = 0x1000000;
        uint32_t best = kBound;
        int kept = -1;
        VideoRect keptBounds;
        for (int i = 0; i < total; ++i) {
            if (used[size_t(i)]) continue;
            const VideoRect& r = *all[size_t(i)];
            const VideoRect u = Bounds(c, r);
            // The area of the box that neither rectangle covers. For 10x10 rectangles at x 0 and x
            // 5 this is 150 - 100 - 100 + 50 = 0; the subtraction may wrap below zero on the way,
            // but unsigned arithmetic brings it back.
            const uint32_t waste = Area(u) - Area(c) - Area(r) + Overlap(c, r);
            if (waste < best) {
                best = waste;
                kept = i;
                keptBounds = u;
                if (waste == 0) break;
            }
        }
        if (kept < 0) {
            // Every candidate wastes more than the bound (huge rectangles):
            // take the next unused one as it stands rather than emit C twice.
            for (int i = 0; i < total && kept < 0; ++i)
                if (!used[size_t(i)]) kept = i;
            emit(c);
            c = *all[size_t(kept)];
            used[size_t(kept)] = true;
            continue;
        }
        // Testing for 0 first avoids a division by zero. Integer division makes 20 the lowest
        // ratio that passes: 10x10 rectangles side by side 1 pixel apart give 210 / 10 = 21 and
        // join, 2 pixels apart give 220 / 20 = 11 and stay separate.
        if (best == 0 || Area(keptBounds) / best > 19) {
            c = keptBounds;
        } else {
            emit(c);
            c = *all[size_t(kept)];
        }
        used[size_t(kept)] = true;
    }
    emit(c);
    return count <= capacity ? count : -1;
}

}  // namespace velmora
