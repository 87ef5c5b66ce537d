// Neighbour masks of the hex grid and the shape table indexed by them.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;

// Bits of a HexNeighbourShape entry.
enum HexShapeBits : uint16_t {
    kShapeDestructible = 0x80,   // at most four present neighbours: the hex can be lost
    kShapeSplits = 0x100,        // the present neighbours form separate arcs
};
// The outward direction index (into HexDirectionAngle) of a shape entry.
constexpr int HexShapeDirection(uint16_t entry) { return (entry >> 10) & 0xF; }

// Indexed by a 6-bit neighbour mask (bit k: neighbour k present).
extern const uint16_t HexNeighbourShape[64];

// The mask of present neighbours of a cell (neighbours outside the grid
// count as absent).
uint32_t ComputeNeighbourMask(const Fort* fort, HexPos pos);
// After the hex at pos changed: its own mask and those of its in-grid
// neighbours.
void UpdateHexNeighbours(Fort* fort, HexPos pos);
// Every cell's mask.
void RebuildNeighbourMasks(Fort* fort);

}  // namespace velmora
