#include "gameui/hud/dirty_rect.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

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

// More rectangles than any two lists of the screen manager hold together
// are taken as their bounding box at once.
constexpr int32_t kMergeInputLimit = 256;

void Grow(DirtyRect& box, bool& any, const DirtyRect& r) {
    if (r.width < 1 || r.height < 1) return;
    box = any ? Union(box, r) : r;
    any = true;
}

// Calls put(x, y, w, h) for the parts of r above, below, left and right of
// s when r touches or overlaps s, else for r whole.
template <typename Put>
void CutOut(const DirtyRect& r, const DirtyRect& s, Put put) {
    const int32_t sRight = s.x + s.width, sBottom = s.y + s.height;
    const int32_t right = r.x + r.width, bottom = r.y + r.height;
    if (!(right >= s.x && r.x <= sRight && r.y <= sBottom && bottom >= s.y)) {
        put(r.x, r.y, r.width, r.height);
        return;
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

// The part of r inside s (width or height 0 when they do not overlap).
DirtyRect Intersection(const DirtyRect& r, const DirtyRect& s) {
    const int32_t left = std::max(r.x, s.x), top = std::max(r.y, s.y);
    const int32_t right = std::min(r.x + std::abs(r.width), s.x + s.width);
    const int32_t bottom = std::min(r.y + r.height, s.y + s.height);
    if (right <= left || bottom <= top) return DirtyRect{};
    return DirtyRect{left, top, right - left, bottom - top};
}

// The bounding box of a and b with the hole cut out (at most four
// rectangles), and, when keepInside, the bounding box of their parts in the
// hole; one bounding box when that does not fit capacity.
int32_t CollapseAroundHole(const DirtyRect* a, int32_t n, const DirtyRect* b, int32_t m, const DirtyRect& hole,
                           bool keepInside, DirtyRect* out, int32_t capacity) {
    const DirtyRect box = BoundingDirtyRect(a, n, b, m);
    if (box.width < 1 || box.height < 1 || capacity < 1) {
        if (capacity >= 1) out[0] = box;
        return box.width > 0 && capacity >= 1 ? 1 : 0;
    }
    DirtyRect pieces[5];
    int32_t count = 0;
    CutOut(box, hole, [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        if (w >= 1 && h >= 1) pieces[count++] = DirtyRect{x, y, w, h};
    });
    if (keepInside) {
        DirtyRect inside;
        bool any = false;
        for (int32_t i = 0; i < n; ++i) Grow(inside, any, Intersection(a[i], hole));
        for (int32_t i = 0; i < m; ++i) Grow(inside, any, Intersection(b[i], hole));
        if (any) pieces[count++] = inside;
    }
    if (count > capacity) {
        out[0] = box;
        return 1;
    }
    std::copy(pieces, pieces + count, out);
    return count;
}

}  // namespace

int32_t CollapseDirtyRects(const DirtyRect* a, int32_t n, const DirtyRect* b, int32_t m, const DirtyRect* hole,
                           DirtyRect* out, int32_t capacity) {
    if (!hole || hole->width < 1 || hole->height < 1) {
        if (capacity < 1) return 0;
        out[0] = BoundingDirtyRect(a, n, b, m);
        return 1;
    }
    return CollapseAroundHole(a, n, b, m, *hole, true, out, capacity);
}

DirtyRect BoundingDirtyRect(const DirtyRect* a, int32_t n, const DirtyRect* b, int32_t m) {
    DirtyRect box;
    bool any = false;
    for (int32_t i = 0; i < n; ++i) Grow(box, any, DirtyRect{a[i].x, a[i].y, std::abs(a[i].width), a[i].height});
    for (int32_t i = 0; i < m; ++i) Grow(box, any, DirtyRect{b[i].x, b[i].y, std::abs(b[i].width), b[i].height});
    return box;
}

int32_t MergeDirtyRects(const DirtyRect* a, int32_t n, const DirtyRect* b, int32_t m, DirtyRect* out,
                        int32_t capacity, const DirtyRect** result, const DirtyRect* hole) {
    if (n <= 0) {
        *result = b;
        return std::max(m, 0);
    }
    if (m <= 0) {
        *result = a;
        return n;
    }
    *result = out;
    if (n + m > kMergeInputLimit || capacity < 1) return CollapseDirtyRects(a, n, b, m, hole, out, capacity);
    int32_t count = 0;
    bool overflow = false;
    auto emit = [&](const DirtyRect& r) {
        if (count < capacity) out[count++] = r;
        else overflow = true;
    };

    // The rectangles not used yet, A's then B's in order, with their right
    // and bottom edges and areas; a used one leaves the arrays (order
    // kept), so each scan visits only what is left. The first of A is the
    // starting rectangle; those without width never take part. The wastes
    // of a scan are computed in one pass (which the compiler vectorises)
    // and the first smallest is taken, as a scan in order would.
    int32_t lx[kMergeInputLimit], ly[kMergeInputLimit], lr[kMergeInputLimit], lb[kMergeInputLimit];
    uint32_t la[kMergeInputLimit], waste[kMergeInputLimit];
    int32_t liveCount = 0;
    auto take = [&](const DirtyRect& r) {
        if (r.width < 1) return;
        lx[liveCount] = r.x, ly[liveCount] = r.y, lr[liveCount] = r.x + r.width, lb[liveCount] = r.y + r.height;
        la[liveCount] = Area(r);
        ++liveCount;
    };
    for (int32_t i = 1; i < n; ++i) take(a[i]);
    for (int32_t i = 0; i < m; ++i) take(b[i]);

    DirtyRect current = a[0];
    while (liveCount > 0) {
        const int32_t rl = current.x, rt = current.y;
        const int32_t rr = rl + current.width, rb = rt + current.height;
        const uint32_t ra = Area(current);
        for (int32_t k = 0; k < liveCount; ++k) {
            const int32_t uw = std::max(rr, lr[k]) - std::min(rl, lx[k]);
            const int32_t uh = std::max(rb, lb[k]) - std::min(rt, ly[k]);
            const int32_t ow = std::min(rr, lr[k]) - std::max(rl, lx[k]);
            const int32_t oh = std::min(rb, lb[k]) - std::max(rt, ly[k]);
            const uint32_t ai = ((ow > 0) & (oh > 0)) ? uint32_t(ow) * uint32_t(oh) : 0u;
            waste[k] = uint32_t(uw) * uint32_t(uh) - la[k] - ra + ai;
        }
        uint32_t bestWaste = kNoCandidateWaste;
        int32_t best = -1;
        for (int32_t k = 0; k < liveCount && bestWaste != 0; ++k)
            if (waste[k] < bestWaste) bestWaste = waste[k], best = k;
        if (best < 0) break;
        const DirtyRect candidate{lx[best], ly[best], lr[best] - lx[best], lb[best] - ly[best]};
        const DirtyRect bestUnion = Union(current, candidate);
        if (bestWaste != 0 && Area(bestUnion) / bestWaste < kWasteQuotient) {
            emit(current);
            current = candidate;
        } else {
            current = bestUnion;
        }
        for (int32_t* column : {lx, ly, lr, lb}) std::copy(column + best + 1, column + liveCount, column + best);
        std::copy(la + best + 1, la + liveCount, la + best);
        --liveCount;
    }
    emit(current);

    if (overflow) count = CollapseDirtyRects(a, n, b, m, hole, out, capacity);
    return count;
}

int32_t SubtractDirtyRect(DirtyRect* list, int32_t count, int32_t capacity, const DirtyRect& s, DirtyRect* scratch,
                          int32_t scratchCapacity) {
    const int32_t limit = std::min(capacity, scratchCapacity);
    int32_t pieces = 0;
    bool overflow = false;
    auto put = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        if (w < 1 || h < 1) return;
        if (pieces < limit) scratch[pieces++] = DirtyRect{x, y, w, h};
        else overflow = true;
    };
    for (int32_t i = 0; i < count; ++i) CutOut(list[i], s, put);
    if (overflow) {
        // Every piece lies in the list's bounding box outside s: that box
        // with s cut out keeps all of it and nothing of s.
        DirtyRect out[4];
        const int32_t n = CollapseAroundHole(list, count, nullptr, 0, s, false, out, std::min(capacity, 4));
        std::copy(out, out + n, list);
        return n;
    }
    std::copy(scratch, scratch + pieces, list);
    return pieces;
}

}  // namespace velmora
