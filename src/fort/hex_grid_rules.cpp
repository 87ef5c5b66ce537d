/*
 * Answers questions about a bare array of cell words, without needing a fortress. One recursive
 * flood walk finds what hangs together: the joined-to-core test runs it on a copy, and the check
 * of a whole grid compares that result with the present bits. The test for setting a single hex
 * does no walk and relies on the grid already being joined to the core.
 */
#include "fort/hex_grid_rules.h"

#include <algorithm>

namespace velmora {

// Marking before visiting the neighbours is what ends the recursion. The kind of pos itself is not
// tested, so the caller has to choose a fitting start cell.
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
    bool joined[kFortCellCount];
    HexesJoinedToCore(grid, joined);
    // If hexes stand but the core has none, joined is false throughout and the first hex found
    // refuses the grid.
    for (int i = 0; i < kFortCellCount; ++i)
        if ((grid[i] & kHexPresent) && !joined[i]) return false;
    return true;
}

void HexesJoinedToCore(const HexCell grid[kFortCellCount], bool joined[kFortCellCount]) {
    // The walk marks what it reaches on a copy, its old marks cleared.
    HexCell walk[kFortCellCount];
    std::transform(grid, grid + kFortCellCount, walk, [](HexCell c) { return c & ~uint32_t(kHexFloodMark); });
    if (walk[kCoreHex.Index()] & kHexPresent) FloodMarkHexGrid(walk, kCoreHex, 0);
    for (int i = 0; i < kFortCellCount; ++i) joined[i] = (walk[i] & kHexPresent) && (walk[i] & kHexFloodMark);
}

bool HexMayBeSet(const HexCell grid[kFortCellCount], HexPos pos) {
    // A coordinate that wrapped below 0 is a huge unsigned value and fails the upper bound, so the
    // grid is not indexed with it.
    if (pos.x < 1 || pos.x > kFortGridSize - 2 || pos.y < 1 || pos.y > kFortGridSize - 2) return false;
    if (grid[pos.Index()] & kHexPresent) return true;
    bool anyHex = false;
    for (int i = 0; i < kFortCellCount && !anyHex; ++i) anyHex = (grid[i] & kHexPresent) != 0;
    if (!anyHex) return pos.IsCore();
    for (int k = 0; k < kHexDirectionCount; ++k) {
        const HexPos n = StepHexDirection(pos, k);
        if (n.InGrid() && (grid[n.Index()] & kHexPresent)) return true;
    }
    return false;
}

}  // namespace velmora
