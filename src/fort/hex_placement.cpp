/*
 * Stops at the first present neighbour; a null fortress or a cell outside the grid gives 0.
 */
#include "fort/hex_placement.h"

#include "fort/fort.h"

namespace velmora {

int HasPresentNeighbour(const Fort* fort, HexPos pos) {
    if (!fort || !pos.InGrid()) return 0;
    for (int k = 0; k < kHexDirectionCount; ++k)
        if (fort->IsHexPresent(StepHexDirection(pos, k))) return 1;
    return 0;
}

}  // namespace velmora
