/*
 * Decides whether a cell is in range from its table distance and the build radius.
 */
#include "fort/hex_range.h"

#include "fort/fort.h"
#include "game/hex_cells.h"

namespace velmora {

float HexCellDistance(HexPos pos) { return pos.InGrid() ? HexDistanceTable[pos.Index()] : 0.0f; }

float FortBuildRadius(const Fort* fort) {
    if (!fort) return 0.0f;
    return fort->buildRadiusSource ? *fort->buildRadiusSource : fort->defaultBuildRadius;
}

bool IsHexInRange(const Fort* fort, HexPos pos) {
    // The grid test must stay: HexCellDistance gives 0 outside the grid, which would pass as in
    // range.
    return fort && pos.InGrid() && FortBuildRadius(fort) >= HexCellDistance(pos);
}

}  // namespace velmora
