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

}  // namespace

DirtyRect BoundingDirtyRect(const DirtyRect* a, int32_t n, const DirtyRect* b, int32_t m) {
    DirtyRect box;
    bool any = false;
    for (int32_t i = 0; i < n; ++i) Grow(box, any, DirtyRect{a[i].x, a[i].y, std::abs(a[i].width), a[i].height});
    for (int32_t i = 0; i < m; ++i) Grow(box, any, DirtyRect{b[i].x, b[i].y, std::abs(b[i].width), b[i].height});
    return box;
}

int32_t MergeDirtyRects(const DirtyRect* a, int32_t n, const DirtyRect* b, int32_t m, DirtyRect* out,
                        int32_t capacity, const DirtyRect** result) {
    if (n <= 0) {
        *result = b;
        return std::max(m, 0);
    }
    if (m <= 0) {
        *result = a;
        return n;
    }
    *result = out;
    if (n + m > kMergeInputLimit || capacity < 1) {
        if (capacity < 1) return 0;
        out[0] = BoundingDirtyRect(a, n, b, m);
        return 1;
    }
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
            const uint32_t ai = (ow > 0) & (oh > 0) ? uint32_t(ow) * uint32_t(oh) : 0u;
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
