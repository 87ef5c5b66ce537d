// Converting between positions in a fortress's frame and cells of its
// 32 x 32 hex grid, and the order of cells by distance from the core hex.
#pragma once

#include <cstdint>

namespace velmora {

struct HexCellPos {
    int32_t x = 0;
    int32_t y = 0;
};

// The cell holding the point (x, z of a position in the fortress's frame;
// y is ignored). Not clamped: values outside 0..31 lie outside the grid.
HexCellPos WorldToHexCell(const float position[3]);
// The centre of the cell, y = 0.
void HexCellToWorld(HexCellPos cell, float out[3]);

inline constexpr int kHexSpiralCount = 64;
// The 64 cells nearest the core hex (itself excluded), nearest first; each
// byte packs x - 8 in its low and y - 8 in its high four bits.
extern uint8_t HexSpiralOrder[kHexSpiralCount];
extern float HexSpiralDistance[kHexSpiralCount];
// The distance of every cell's centre from the core hex, indexed x * 32 + y.
extern float HexDistanceTable[1024];

// Fills the three tables (each game start).
void BuildHexDistanceOrder();

inline constexpr int SpiralCellX(uint8_t packed) { return (packed & 15) + 8; }
inline constexpr int SpiralCellY(uint8_t packed) { return (packed >> 4) + 8; }

}  // namespace velmora
