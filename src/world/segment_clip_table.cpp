#include "world/segment_clip_table.h"

#include <cstddef>

namespace velmora {
namespace {

// Narrows the parameter range [t0, t1] of start + t * delta to the part on
// the inner side of one box edge: inner means (start + t * delta) * sign
// <= edge * sign. False when nothing is left.
bool ClipEdge(float start, float delta, float edge, float sign, float& t0, float& t1) {
    const float distance = (edge - start) * sign;  // >= 0 while inside
    const float rate = delta * sign;
    if (rate == 0.0f) return distance >= 0.0f;
    const float t = distance / rate;
    if (rate > 0.0f) {
        if (t < t1) t1 = t;
    } else {
        if (t > t0) t0 = t;
    }
    return t0 <= t1;
}

SegmentClipPoint PointAt(const SegmentClipPoint& a, const SegmentClipPoint& b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    SegmentClipPoint p;
    p.x = a.x + (b.x - a.x) * t;
    p.y = a.y + (b.y - a.y) * t;
    p.z = a.z + (b.z - a.z) * t;
    return p;
}

// Every case clips by the parameters of the box sides: the entry is the
// largest parameter of the sides crossed inwards, the exit the smallest of
// those crossed outwards; an end inside stays as it is.
int ClipSegment(const SegmentClipBox& box, const SegmentClipPoint& first, const SegmentClipPoint& second,
                SegmentClipPoint* outFirst, SegmentClipPoint* outSecond) {
    float t0 = 0.0f, t1 = 1.0f;
    const float dx = second.x - first.x;
    const float dz = second.z - first.z;
    if (!ClipEdge(first.x, dx, box.minX, -1.0f, t0, t1)) return 0;
    if (!ClipEdge(first.x, dx, box.maxX, 1.0f, t0, t1)) return 0;
    if (!ClipEdge(first.z, dz, box.minZ, -1.0f, t0, t1)) return 0;
    if (!ClipEdge(first.z, dz, box.maxZ, 1.0f, t0, t1)) return 0;
    SegmentClipPoint a = PointAt(first, second, t0);
    SegmentClipPoint b = PointAt(first, second, t1);
    // Rounding can leave a computed cut a hair outside; it lies on the side.
    auto pin = [&box](SegmentClipPoint& p) {
        if (p.x < box.minX) p.x = box.minX;
        if (p.x > box.maxX) p.x = box.maxX;
        if (p.z < box.minZ) p.z = box.minZ;
        if (p.z > box.maxZ) p.z = box.maxZ;
    };
    pin(a);
    pin(b);
    *outFirst = a;
    *outSecond = b;
    return 1;
}

constexpr std::array<SegmentClipRoutine, 81> BuildTable() {
    std::array<SegmentClipRoutine, 81> table{};
    for (int lo = 0; lo < 9; ++lo)
        for (int hi = lo; hi < 9; ++hi) {
            const int xa = lo % 3, za = lo / 3, xb = hi % 3, zb = hi / 3;
            const bool shared = (xa == 0 && xb == 0) || (xa == 2 && xb == 2) || (za == 0 && zb == 0) ||
                                (za == 2 && zb == 2);
            if (!shared) table[std::size_t(lo * 9 + hi)] = ClipSegment;
        }
    return table;
}

}  // namespace

const std::array<SegmentClipRoutine, kSegmentClipCodes * kSegmentClipCodes> SegmentClipTable = BuildTable();

}  // namespace velmora
