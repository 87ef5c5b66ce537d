#include "fort/hex_grid_rules.h"

#include <algorithm>

namespace velmora {

void FloodMarkHexGrid(HexCell grid[kFortCellCount], HexPos pos, int mode) {
    if (!pos.InGrid()) return;
    grid[pos.Index()] |= kHexFloodMark;
    for (int k = 0; k < kHexDirectionCount; ++k) {
        const HexPos n = StepHexDirection(pos, k);
        if (!n.InGrid()) continue;
        const HexCell cell = grid[n.Index()];
        if (cell & kHexFloodMark) continue;
        const bool present = (cell & kHexPresent) != 0;
        if (mode == 0 ? present : !present) FloodMarkHexGrid(grid, n, mode);
    }
}

bool HexGridRunnable(const HexCell grid[kFortCellCount]) {
    bool anyHex = false;
    for (int x = 0; x < kFortGridSize; ++x)
        for (int y = 0; y < kFortGridSize; ++y) {
            const HexCell cell = grid[x * kFortGridSize + y];
            if (cell & ~kHexCellKnownBits) return false;
            if (!(cell & kHexPresent)) {
                if ((cell & kHexHitPointsMask) || (cell & kHexFortified)) return false;
                continue;
            }
            if (x < 1 || x > kFortGridSize - 2 || y < 1 || y > kFortGridSize - 2) return false;
            anyHex = true;
        }
    if (!anyHex) return true;
    if (!(grid[kCoreHex.Index()] & kHexPresent)) return false;
    // The walk marks what it reaches on a copy, its old marks cleared.
    HexCell walk[kFortCellCount];
    std::transform(grid, grid + kFortCellCount, walk, [](HexCell c) { return c & ~uint32_t(kHexFloodMark); });
    FloodMarkHexGrid(walk, kCoreHex, 0);
    for (const HexCell cell : walk)
        if ((cell & kHexPresent) && !(cell & kHexFloodMark)) return false;
    return true;
}

}  // namespace velmora
