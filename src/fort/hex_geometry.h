// The hex geometry of a fortress grid: 32 x 32 cells of hexagons whose odd
// rows are shifted half a hex towards +x, rows running towards -z.
//
// The constants are derived in single precision from the hex width and
// sqrt(3) = 1.7320508, so that every part of the program that converts
// between cells and positions agrees to the last bit.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr float kSqrt3 = 1.7320508f;

inline constexpr float HexSize = 2.51f;  // centre to centre within a row
inline constexpr float HexHalfSize = HexSize / 2.0f;
inline constexpr float HexQuarterSize = HexSize / 4.0f;
inline constexpr float HexEighthSize = HexSize / 8.0f;
inline constexpr float HexRowPitch = HexSize * kSqrt3 / 2.0f;  // between two rows
inline constexpr float HexHalfRowPitch = HexRowPitch / 2.0f;
inline constexpr float HexQuarterRowPitch = HexRowPitch / 4.0f;
inline constexpr float HexRadius = HexSize / kSqrt3;  // centre to corner
inline constexpr float HexHalfRadius = HexRadius / 2.0f;
inline constexpr float HexQuarterRadius = HexRadius / 4.0f;

inline constexpr int kFortGridSize = 32;
inline constexpr int kFortCellCount = kFortGridSize * kFortGridSize;
inline constexpr int kCoreHexX = 16;
inline constexpr int kCoreHexY = 16;

// A cell of the grid; the cell index is x * 32 + y.
struct HexPos {
    uint32_t x = 0;
    uint32_t y = 0;

    constexpr int Index() const { return int(x * 32u + y); }
    constexpr bool InGrid() const { return x < 32u && y < 32u; }
    constexpr bool IsCore() const { return x == uint32_t(kCoreHexX) && y == uint32_t(kCoreHexY); }
    friend constexpr bool operator==(HexPos a, HexPos b) { return a.x == b.x && a.y == b.y; }
};

inline constexpr HexPos kCoreHex{uint32_t(kCoreHexX), uint32_t(kCoreHexY)};

// The bits of a HexCell word.
enum HexCellBits : uint32_t {
    kHexHitPointsMask = 0xFFFFu,
    kHexPresent = 0x10000u,
    kHexFloodMark = 0x20000u,
    kHexContactMark = 0x40000u,
    kHexFortified = 0x80000u,
    kHexCrater = 0x100000u,
    kHexLost = 0x200000u,
    kHexLostFortified = 0x400000u,
    kHexPlacementBlocked = 0x800000u,
    kHexBuildQueueMark = 0x1000000u,
};
using HexCell = uint32_t;

inline constexpr uint32_t HexHitPoints(HexCell cell) { return cell & kHexHitPointsMask; }

// Neighbour directions, in the order of every walk and of the mask bits.
enum HexDirection : int {
    kHexW = 0,
    kHexNW = 1,
    kHexNE = 2,
    kHexE = 3,
    kHexSE = 4,
    kHexSW = 5,
};
inline constexpr int kHexDirectionCount = 6;

// Offset (dx, dy) of neighbour k, by the parity of the row.
struct HexOffset {
    int dx;
    int dy;
};
inline constexpr HexOffset kHexNeighbourOffsets[2][6] = {
    {{-1, 0}, {-1, -1}, {0, -1}, {1, 0}, {0, 1}, {-1, 1}},  // even rows
    {{-1, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}},    // odd rows
};

// The neighbour of pos in direction k. The result may lie outside the grid
// (coordinates wrap to large unsigned values below 0, so InGrid() is false).
constexpr HexPos StepHexDirection(HexPos pos, int k) {
    const HexOffset& o = kHexNeighbourOffsets[pos.y & 1u][k];
    return HexPos{pos.x + uint32_t(o.dx), pos.y + uint32_t(o.dy)};
}

// Centre of a cell in the fortress's own frame (x to the side, z forward);
// the core hex (16, 16) lies at the origin.
struct HexCentre {
    float x;
    float z;
};
constexpr HexCentre HexCellCentre(HexPos pos) {
    float x = float(int(pos.x)) * HexSize + ((pos.y & 1u) ? HexHalfSize : 0.0f) - 32.0f * HexHalfSize;
    float z = 32.0f * HexHalfRowPitch - float(int(pos.y)) * HexRowPitch;
    return HexCentre{x, z};
}

// Twelve outward angles in steps of pi/6 starting at -pi/2, indexed by the
// direction bits of the neighbour shape table.
inline constexpr int kHexDirectionAngleCount = 12;
extern const float HexDirectionAngle[kHexDirectionAngleCount];

}  // namespace velmora
