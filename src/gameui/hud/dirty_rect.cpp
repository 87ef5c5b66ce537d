#include "gameui/hud/dirty_rect.h"

#include <algorithm>
#include <cstdlib>

namespace velmora {
namespace {

// Merging searches from here: no two rectangles of a screen waste as much.
constexpr uint32_t kNoCandidateWaste = 0x1000000;
// Joined when the bounding box is at least this many times the waste.
constexpr uint32_t kWasteQuotient = 20;

uint32_t Area(const DirtyRect& r) {
    if (r.width < 1 || r.height < 1) return 0;
    return uint32_t(r.width) * uint32_t(r.height);
}

DirtyRect Union(const DirtyRect& a, const DirtyRect& b) {
    const int32_t left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int32_t right = std::max(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::max(a.y + a.height, b.y + b.height);
    return DirtyRect{left, top, right - left, bottom - top};
}

DirtyRect Overlap(const DirtyRect& a, const DirtyRect& b) {
    const int32_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int32_t right = std::min(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::min(a.y + a.height, b.y + b.height);
    return DirtyRect{left, top, right - left, bottom - top};
}

void Grow(DirtyRect& box, bool& any, const DirtyRect& r) {
    if (r.width < 1 || r.height < 1) return;
    box = any ? Union(box, r) : r;
    any = true;
}

}  // namespace

DirtyRect BoundingDirtyRect(const DirtyRect* a, int32_t n, const DirtyRect* b, int32_t m) {
    DirtyRect box;
    bool any = false;
    for (int32_t i = 0; i < n; ++i) Grow(box, any, DirtyRect{a[i].x, a[i].y, std::abs(a[i].width), a[i].height});
    for (int32_t i = 0; i < m; ++i) Grow(box, any, DirtyRect{b[i].x, b[i].y, std::abs(b[i].width), b[i].height});
    return box;
}

int32_t MergeDirtyRects(DirtyRect* a, int32_t n, DirtyRect* b, int32_t m, DirtyRect* out, int32_t capacity,
                        const DirtyRect** result) {
    if (n <= 0) {
        *result = b;
        return std::max(m, 0);
    }
    if (m <= 0) {
        *result = a;
        return n;
    }
    *result = out;
    int32_t count = 0;
    bool overflow = false;
    auto emit = [&](const DirtyRect& r) {
        if (count < capacity) out[count++] = r;
        else overflow = true;
    };

    DirtyRect current = a[0];
    a[0].width = -a[0].width;
    for (int32_t step = 0; step < n + m - 1; ++step) {
        uint32_t bestWaste = kNoCandidateWaste;
        DirtyRect* best = nullptr;
        DirtyRect bestUnion;
        for (int32_t pass = 0; pass < 2 && bestWaste != 0; ++pass) {
            DirtyRect* list = pass == 0 ? a : b;
            const int32_t size = pass == 0 ? n : m;
            for (int32_t i = 0; i < size; ++i) {
                DirtyRect& c = list[i];
                if (c.width < 1) continue;
                const DirtyRect u = Union(current, c);
                const uint32_t waste = Area(u) - Area(c) - Area(current) + Area(Overlap(current, c));
                if (waste < bestWaste) {
                    bestWaste = waste, best = &c, bestUnion = u;
                    if (waste == 0) break;
                }
            }
        }
        // Nothing left to join (only rectangles without width remain):
        // emitting the current one again would duplicate it.
        if (!best) break;
        if (bestWaste != 0 && Area(bestUnion) / bestWaste < kWasteQuotient) {
            emit(current);
            current = *best;
        } else {
            current = bestUnion;
        }
        best->width = -best->width;
    }
    emit(current);

    for (int32_t i = 0; i < n; ++i) a[i].width = std::abs(a[i].width);
    for (int32_t i = 0; i < m; ++i) b[i].width = std::abs(b[i].width);
    if (overflow) {
        out[0] = BoundingDirtyRect(a, n, b, m);
        count = 1;
    }
    return count;
}

int32_t SubtractDirtyRect(DirtyRect* list, int32_t count, int32_t capacity, const DirtyRect& s, DirtyRect* scratch,
                          int32_t scratchCapacity) {
    const int32_t limit = std::min(capacity, scratchCapacity);
    const int32_t sRight = s.x + s.width, sBottom = s.y + s.height;
    int32_t pieces = 0;
    bool overflow = false;
    auto put = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        if (w < 1 || h < 1) return;
        if (pieces < limit) scratch[pieces++] = DirtyRect{x, y, w, h};
        else overflow = true;
    };
    for (int32_t i = 0; i < count; ++i) {
        const DirtyRect& r = list[i];
        const int32_t right = r.x + r.width, bottom = r.y + r.height;
        if (!(right >= s.x && r.x <= sRight && r.y <= sBottom && bottom >= s.y)) {
            put(r.x, r.y, r.width, r.height);
            continue;
        }
        if (r.y < s.y) put(r.x, r.y, r.width, std::min(s.y, bottom) - r.y);
        if (bottom > sBottom) {
            const int32_t top = std::max(sBottom, r.y);
            put(r.x, top, r.width, bottom - top);
        }
        const int32_t top = std::max(r.y, s.y), bot = std::min(bottom, sBottom);
        if (bot > top) {
            if (r.x < s.x) put(r.x, top, std::min(s.x, right) - r.x, bot - top);
            if (right > sRight) {
                const int32_t left = std::max(sRight, r.x);
                put(left, top, right - left, bot - top);
            }
        }
    }
    if (overflow) {
        // Every piece lies in the list's rectangles: their bounding box
        // keeps all of it.
        const DirtyRect box = BoundingDirtyRect(list, count);
        list[0] = box;
        return box.width > 0 ? 1 : 0;
    }
    std::copy(scratch, scratch + pieces, list);
    return pieces;
}

}  // namespace velmora
