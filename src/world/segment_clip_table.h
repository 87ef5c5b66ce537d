// Clipping of a segment against an axis-aligned box, by the region codes of
// its two ends.
//
// The two clipping axes are called x and z; a third value (y) rides along
// and is interpolated at every cut. The height grids clip in the world's
// x-z plane with y the height; the 2D drawing layer hands over {x, depth, y}
// so that its screen y is the second axis and the depth rides along.
//
// Region code of an end: x part 0 (left of the box), 1 (inside), 2 (right)
// plus 3 times the z part likewise; 4 is inside. Each caller decides where
// the box edges themselves fall. The table is indexed lo * 9 + hi with lo
// the smaller code; the end of code lo is handed over first and its clipped
// point comes back first. Pairs of ends on the same outside side can never
// meet the box and have no routine (null).
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

struct SegmentClipPoint {
    float x = 0.0f;
    float y = 0.0f;  // interpolated, never clipped against
    float z = 0.0f;
};

// {first x, first z, last x, last z}; both last values are inside.
struct SegmentClipBox {
    float minX = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
};

// Writes the clipped ends (in the order given) and returns 1; returns 0 when
// no part of the segment lies in the box.
using SegmentClipRoutine = int (*)(const SegmentClipBox& box, const SegmentClipPoint& first,
                                   const SegmentClipPoint& second, SegmentClipPoint* outFirst,
                                   SegmentClipPoint* outSecond);

inline constexpr int kSegmentClipCodes = 9;
// 81 entries; 27 of them are routines.
extern const std::array<SegmentClipRoutine, kSegmentClipCodes * kSegmentClipCodes> SegmentClipTable;

}  // namespace velmora
