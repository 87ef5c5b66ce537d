// The fortress outline in world coordinates and its clipping to a box:
// the cheap steps before the edge-by-edge crossing tests of fortress,
// shape and gate collisions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

struct Fort;

// Region code of a point against a box {min x, min z, max x, max z}:
// (x >= min x) + (x > max x) + 3 ((z >= min z) + (z > max z)); 4 inside.
inline int OutlineRegionCode(float x, float z, const float box[4]) {
    return int(x >= box[0]) + int(x > box[2]) + 3 * (int(z >= box[1]) + int(z > box[3]));
}

// 1 for a pair of region codes (first x 9 + second) whose edge is kept:
// every pair except two ends beyond the same side of the box.
constexpr std::array<uint8_t, 81> MakeEdgeOutcodeTable() {
    std::array<uint8_t, 81> t{};
    for (int a = 0; a < 9; ++a)
        for (int b = 0; b < 9; ++b) {
            const int ax = a % 3, az = a / 3, bx = b % 3, bz = b / 3;
            const bool sameSide = (ax == 0 && bx == 0) || (ax == 2 && bx == 2) || (az == 0 && bz == 0) ||
                                  (az == 2 && bz == 2);
            t[std::size_t(a * 9 + b)] = sameSide ? 0 : 1;
        }
    return t;
}
inline constexpr std::array<uint8_t, 81> EdgeOutcodeTable = MakeEdgeOutcodeTable();
inline bool KeepEdge(int first, int second) { return EdgeOutcodeTable[std::size_t(first * 9 + second)] != 0; }

// The world outline and its bounding box from the local outline, position
// and heading; marks it built for this tick.
void BuildFortOutline(Fort* fort);
// Lists the world-outline edges that may meet the box; their count.
int32_t ClipOutlineToBox(Fort* fort, float minX, float minZ, float maxX, float maxZ);

}  // namespace velmora
