/*
 * Keeps a 6-bit mask of present neighbours for each grid cell and holds the shape table such a
 * mask indexes. Masks are computed from the hexes themselves, not from other masks, so the order
 * of updates does not matter, but the hex must be changed before its update is called.
 */
#include "fort/hex_neighbours.h"

#include "fort/fort.h"

namespace velmora {

// Bit 0x80: at most four present neighbours; bit 0x100: they form two or
// more arcs; bits 0-2, 6 and 9: the cell's outline for the mesh; bits 10-13:
// the outward direction.
const uint16_t HexNeighbourShape[64] = {
    0x0080, 0x02cd, 0x0ad0, 0x4695, 0x12d9, 0x0180, 0x4e98, 0x4add,  //
    0x1ae2, 0x0180, 0x0180, 0x0180, 0x56a1, 0x0180, 0x52e0, 0x4ee5,  //
    0x22eb, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180,  //
    0x5eaa, 0x0180, 0x0180, 0x0180, 0x5ae9, 0x0180, 0x56e8, 0x0000,  //
    0x2ac4, 0x6e8c, 0x0180, 0x42d4, 0x0180, 0x0180, 0x0180, 0x46dc,  //
    0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0000,  //
    0x6683, 0x6acb, 0x0180, 0x6ed3, 0x0180, 0x0180, 0x0180, 0x0000,  //
    0x62c2, 0x66ca, 0x0180, 0x0000, 0x5ec1, 0x0000, 0x0000, 0x0000,  //
};

uint32_t ComputeNeighbourMask(const Fort* fort, HexPos pos) {
    uint32_t mask = 0;
    for (int k = 0; k < kHexDirectionCount; ++k)
        if (fort->IsHexPresent(StepHexDirection(pos, k))) mask |= 1u << k;
    // With neighbours 0 and 2 present the mask is 1 + 4 = 5, and entry 5, 0x0180, has the bit for
    // separate arcs set.
    return mask;
}

void UpdateHexNeighbours(Fort* fort, HexPos pos) {
    if (!fort || !pos.InGrid()) return;
    fort->neighbourMask[pos.Index()] = ComputeNeighbourMask(fort, pos);
    // The changed hex is a bit in the masks of its direct neighbours only, so no cell further off
    // needs an update.
    for (int k = 0; k < kHexDirectionCount; ++k) {
        const HexPos n = StepHexDirection(pos, k);
        if (n.InGrid()) fort->neighbourMask[n.Index()] = ComputeNeighbourMask(fort, n);
    }
}

void RebuildNeighbourMasks(Fort* fort) {
    if (!fort) return;
    for (uint32_t x = 0; x < 32; ++x)
        for (uint32_t y = 0; y < 32; ++y) fort->neighbourMask[HexPos{x, y}.Index()] = ComputeNeighbourMask(fort, {x, y});
}

}  // namespace velmora
